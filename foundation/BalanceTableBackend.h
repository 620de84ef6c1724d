#pragma once

// What the balance-table import needs of the game backend: the logged-in state, the content
// download address of a key, and an HTTP GET into memory. The backend layer implements it and
// hands it to ImportSpreadSheetDataManager; until it does, the shipped tables stay in force.

#include <functional>
#include <map>
#include <memory>
#include <string>

// One download in flight; the backend fills it in on the main thread and sets isDone last.
struct ContentDownload {
    bool isDone = false;
    std::string error; // empty on success
    std::map<std::string, std::string> headers;
    std::string text;
};

class BalanceTableBackend {
public:
    virtual ~BalanceTableBackend() = default;

    virtual bool IsLoggedIn() const = 0;
    virtual std::string ApplicationVersion() const = 0;
    // Asks for the download address of a content key; later exactly one callback runs.
    virtual void GetContentDownloadUrl(const std::string& key, std::function<void(const std::string& url)> onSuccess,
                                       std::function<void(const std::string& error)> onError) = 0;
    virtual std::shared_ptr<const ContentDownload> Get(const std::string& url) = 0;
};
