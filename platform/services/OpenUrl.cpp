/*
 * Checks an address and then hands it on: to the launcher in the slot if one is set, otherwise to
 * xdg-open, unless the run is headless. Since the check comes first, a launcher called through
 * OpenURL sees no refused address. OpenURL does not escape anything itself, so callers prepare
 * text with EscapeURL while building the address.
 */
#include "platform/services/OpenUrl.h"

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

#include <fmt/format.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

extern char** environ;

namespace services {

namespace {

// Only the text is folded to lower case, so the prefix must be given in lower case or it cannot
// match.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// xdg-open as the one argument after its name; the child is waited for on a thread of its own
// so that it leaves no zombie.
bool LaunchXdgOpen(const std::string& url)
{
    std::vector<char*> argv = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    pid_t child = 0;
    // posix_spawnp returns the error number instead of setting errno. Success means that the
    // process was started, not that a page was shown.
    const int failed = ::posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv.data(), environ);
    if (failed != 0) {
        engine::Log::Warning("Cannot start xdg-open: {0}", std::strerror(failed));
        return false;
    }
    // The process id is captured by value because the detached thread outlives this call.
    std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
    return true;
}

struct LauncherSlot {
    std::mutex mutex;
    UrlLauncher launcher;
};

LauncherSlot& Slot()
{
    static LauncherSlot slot;
    return slot;
}

} // namespace

std::optional<std::string> CheckUrl(std::string_view url)
{
    if (url.size() > MAX_URL_BYTES) return fmt::format("longer than {0} bytes", MAX_URL_BYTES);
    for (const char c : url) {
        // Where char is signed, bytes from 0x80 up are negative and fall under the first test;
        // where it is unsigned, the second one catches them.
        if (c <= ' ' || c >= 0x7F) return "only printable ASCII without spaces (escape the rest)";
    }
    std::string_view rest;
    if (StartsWithNoCase(url, "https://")) {
        rest = url.substr(8);
    } else if (StartsWithNoCase(url, "http://")) {
        rest = url.substr(7);
    } else if (StartsWithNoCase(url, "mailto:")) {
        if (url.size() == 7) return "no address after mailto:";
        return std::nullopt;
    } else {
        return "only http, https and mailto addresses are opened";
    }
    // Without a delimiter the whole rest is the host. "host?x=1" gives "host", while "/x" gives an
    // empty host and is refused.
    const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    if (host.empty()) return "no host";
    return std::nullopt;
}

std::string EscapeURL(std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size() * 3);
    for (const char c : text) {
        // The shift and mask need an unsigned value, as a negative char would give a negative
        // index into hex. Byte 0xC3 gives 12 and 3, so "%C3".
        const auto byte = static_cast<unsigned char>(c);
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                          c == '.' || c == '~';
        if (kept) {
            escaped += c;
        } else if (c == ' ') {
            escaped += '+';
        } else {
            escaped += '%';
            escaped += hex[byte >> 4];
            escaped += hex[byte & 0x0F];
        }
    }
    return escaped;
}

void SetUrlLauncher(UrlLauncher launcher)
{
    std::lock_guard lock(Slot().mutex);
    Slot().launcher = std::move(launcher);
}

bool OpenURL(std::string_view url)
{
    if (const std::optional<std::string> problem = CheckUrl(url)) {
        engine::Log::Warning("Not opening the address: {0}.", *problem);
        return false;
    }
    UrlLauncher launcher;
    {
        // The launcher is copied under the lock and called after its release, so it may itself
        // call SetUrlLauncher or OpenURL without a deadlock.
        std::lock_guard lock(Slot().mutex);
        launcher = Slot().launcher;
    }
    const std::string address(url);
    // Comes before the headless test, so a launcher that was set is also called in headless runs.
    if (launcher) return launcher(address);
    if (engine::Application::isHeadless()) {
        engine::Log::Message("Headless: not opening {0}", address);
        return false;
    }
    return LaunchXdgOpen(address);
}

} // namespace services
