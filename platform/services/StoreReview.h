#pragma once

// The store-review prompt, as a local stand-in: asked to show, it hands the title and the
// message to the game's presenter (the game shows them as its own popup), at most once until
// its asked-state is reset, as the stores' own prompts ration themselves. The asked-state
// lives in "StoreReview.json" in the data folder ({"Asked": true}); Calls() records each call.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace services {

class StoreReview {
public:
    static constexpr std::string_view FILE_NAME = "StoreReview.json";
    using Presenter = std::function<void(const std::string& title, const std::string& message)>;

    explicit StoreReview(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // Who shows the prompt; without one a request is only recorded.
    void SetPresenter(Presenter presenter) { presenter_ = std::move(presenter); }
    void ResetAskedState();
    void RequestReview(const std::string& title, const std::string& message);

    bool WasAsked() const;
    const std::vector<std::string>& Calls() const { return calls_; }
    std::filesystem::path FilePath() const { return folder_ / FILE_NAME; }

private:
    void StoreAsked(bool asked);

    std::filesystem::path folder_;
    Presenter presenter_;
    std::vector<std::string> calls_;
};

} // namespace services
