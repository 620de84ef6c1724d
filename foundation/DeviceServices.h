#pragma once

// What the race scene, the pause menu and the developer overlay call of the online layer's
// device services without knowing that layer: each manager of the online layer implements
// one of these, and a caller finds it with engine::FindObjectOfType<T>(). While no such
// component is active (no online layer, or its object switched off), the call goes nowhere.

namespace render {
class Camera;
}

// The per-race advertising period of the trackside boards (BidstackManager).
class RaceAdvertisingPeriod {
public:
    virtual ~RaceAdvertisingPeriod() = default;
    // Whether the last fetch brought any advertising material.
    virtual bool HasAdsToServe() const = 0;
    // Opens the race's period with its settings; ends it when one runs (else nothing).
    virtual void SetStartSession() = 0;
    virtual void SetEndSession() = 0;

protected:
    RaceAdvertisingPeriod() = default;
    RaceAdvertisingPeriod(const RaceAdvertisingPeriod&) = default;
    RaceAdvertisingPeriod& operator=(const RaceAdvertisingPeriod&) = default;
};

// The advertising service that is handed the race camera (AdvertyManager).
class RaceAdvertisingCamera {
public:
    virtual ~RaceAdvertisingCamera() = default;
    virtual void SetCamera(render::Camera& camera) = 0;

protected:
    RaceAdvertisingCamera() = default;
    RaceAdvertisingCamera(const RaceAdvertisingCamera&) = default;
    RaceAdvertisingCamera& operator=(const RaceAdvertisingCamera&) = default;
};

// The store-review prompt (RateAppManager): with force, or when the wins are a multiple of 15,
// the prompt becomes due and shows as soon as the home screen is up.
class StoreRatingPrompt {
public:
    virtual ~StoreRatingPrompt() = default;
    virtual void ShowRateApp(bool force) = 0;

protected:
    StoreRatingPrompt() = default;
    StoreRatingPrompt(const StoreRatingPrompt&) = default;
    StoreRatingPrompt& operator=(const StoreRatingPrompt&) = default;
};
