#include "tools/trackgen/TrackShapes.h"

#include "foundation/TuningTables.h"

#include <map>

namespace trackgen {

namespace {

using GameConstants::Tracks;

TrackShape Oval(Tracks track, float halfSpacing, float bank, float width)
{
    TrackShape shape;
    shape.track = track;
    shape.kind = "oval";
    shape.circles = {{-halfSpacing, 0.0f, 1.0f, bank}, {halfSpacing, 0.0f, 1.0f, bank}};
    shape.width = width;
    shape.startPiece = 0;
    shape.startFraction = 0.62f;
    return shape;
}

TrackShape Egg(Tracks track, float halfSpacing, float smallRadius, float bankBig, float bankSmall,
               float width)
{
    TrackShape shape = Oval(track, halfSpacing, bankBig, width);
    shape.kind = "egg";
    shape.circles[1].radius = smallRadius;
    shape.circles[1].bankDegrees = bankSmall;
    return shape;
}

// A front stretch bowed outwards by a third circle below the two turns: a large circle gives
// a D-shape, a tighter one a tri-oval dogleg. The start line sits on the bow.
TrackShape Bowed(Tracks track, std::string_view kind, float halfSpacing, float bowRadius, float bulge,
                 float bank, float bowBank, float width)
{
    TrackShape shape;
    shape.track = track;
    shape.kind = kind;
    shape.circles = {{-halfSpacing, 0.0f, 1.0f, bank},
                     {0.0f, bowRadius - 1.0f - bulge, bowRadius, bowBank},
                     {halfSpacing, 0.0f, 1.0f, bank}};
    shape.width = width;
    // The bow is a curve, so the lap starts at the end of the straight leading into it.
    shape.startPiece = 0;
    shape.startFraction = 0.85f;
    return shape;
}

std::vector<TrackShape> MakeShapes()
{
    std::vector<TrackShape> shapes;
    shapes.push_back(Oval(Tracks::CushinPushin, 0.7f, 12.0f, 16.0f));
    shapes.push_back(Bowed(Tracks::ZVM, "D-shape", 1.5f, 3.5f, 0.3f, 10.0f, 4.0f, 18.0f));
    // A bullring: the pit lane hugs the inside, so that twenty stalls fit in the small infield.
    TrackShape bullring = Oval(Tracks::ElbowsUp, 0.35f, 14.0f, 14.0f);
    bullring.kind = "bullring";
    bullring.pitGap = 1.0f;
    // The groove runs low. On turns this tight a car pushed below a racing line in the middle
    // of the track ran laps up to a sixth shorter than the line's at the line's speeds, so the
    // pack's fastest laps drifted far from its typical ones.
    bullring.lineOffset = -2.0f;
    shapes.push_back(bullring);
    shapes.push_back(Egg(Tracks::Floodplains, 0.8f, 0.8f, 8.0f, 11.0f, 17.0f));
    TrackShape clip = Oval(Tracks::TheClip, 1.6f, 16.0f, 15.0f);
    clip.kind = "paperclip";
    shapes.push_back(clip);
    shapes.push_back(Egg(Tracks::DownUnderSpeedway, 0.6f, 0.7f, 10.0f, 14.0f, 16.0f));
    shapes.push_back(Bowed(Tracks::AtomicSpeedway, "tri-oval", 0.8f, 1.6f, 0.5f, 12.0f, 6.0f, 18.0f));
    TrackShape crest = Oval(Tracks::KentuckyLakeSpeedway, 1.0f, 11.0f, 18.0f);
    crest.kind = "oval with crest";
    crest.crestPiece = 2; // the back straight
    crest.crestHeight = 0.8f;
    shapes.push_back(crest);
    shapes.push_back(Egg(Tracks::SlideJobCity, 0.5f, 0.8f, 13.0f, 15.0f, 15.0f));
    shapes.push_back(Bowed(Tracks::SniperSpeedway, "D-shape", 1.4f, 4.0f, 0.25f, 12.0f, 4.0f, 16.0f));
    shapes.push_back(Oval(Tracks::Brownstown, 0.9f, 9.0f, 17.0f));
    shapes.push_back(Bowed(Tracks::RichmondRaceway, "tri-oval", 0.9f, 1.8f, 0.4f, 10.0f, 5.0f, 20.0f));
    shapes.push_back(Oval(Tracks::FairburySpeedway, 1.1f, 14.0f, 16.0f));
    // Measured with 20 Easy drivers, 5 laps, seed 1 (see lapModelCorrection).
    const std::map<Tracks, float> corrections = {
        {Tracks::CushinPushin, 0.905f},   {Tracks::ZVM, 1.009f},          {Tracks::ElbowsUp, 0.916f},
        {Tracks::Floodplains, 0.963f},    {Tracks::TheClip, 0.921f},      {Tracks::DownUnderSpeedway, 0.885f},
        {Tracks::AtomicSpeedway, 1.029f}, {Tracks::KentuckyLakeSpeedway, 0.959f}, {Tracks::SlideJobCity, 0.902f},
        {Tracks::SniperSpeedway, 0.986f}, {Tracks::Brownstown, 0.958f},   {Tracks::RichmondRaceway, 1.039f},
        {Tracks::FairburySpeedway, 0.907f},
    };
    // Where the computer fields stayed slow for the band even at the highest cornering offsets.
    const std::map<Tracks, float> lapRatios = {
        {Tracks::CushinPushin, 1.22f}, {Tracks::DownUnderSpeedway, 1.19f}, {Tracks::SlideJobCity, 1.23f}};
    for (TrackShape& shape : shapes) {
        shape.lapModelCorrection = corrections.at(shape.track);
        if (const auto ratio = lapRatios.find(shape.track); ratio != lapRatios.end()) shape.lapRatio = ratio->second;
    }
    return shapes;
}

} // namespace

float CorrectedLapTime(const TrackShape& shape, float estimate)
{
    return estimate * shape.lapModelCorrection;
}

const TrackShape& ShapeOf(GameConstants::Tracks track)
{
    for (const TrackShape& shape : TrackShapes()) {
        if (shape.track == track) {
            return shape;
        }
    }
    return TrackShapes().front();
}

const std::vector<TrackShape>& TrackShapes()
{
    static const std::vector<TrackShape> shapes = MakeShapes();
    return shapes;
}

const std::array<CarClassModel, 5>& CarClassModels()
{
    static const std::array<CarClassModel, 5> models = {{
        {45.0f, 1.0f, 7.0f, 9.0f},   // SuperLateModel
        {44.0f, 0.98f, 6.8f, 9.0f},  // AMod
        {42.5f, 0.93f, 6.3f, 8.5f},  // CrateLateModel
        {41.5f, 0.9f, 6.0f, 8.5f},   // BMod
        {40.0f, 0.86f, 5.5f, 8.0f},  // StreetStock
    }};
    return models;
}

float TargetMinimumLapTime(GameConstants::Tracks track, GameConstants::CarTypes car)
{
    return GameConstants::MIN_LAP_TIME(track, car);
}

} // namespace trackgen
