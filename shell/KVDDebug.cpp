/*
 * Keeps log entries in one process-wide queue behind a mutex, and replaces e-mail addresses and
 * long hexadecimal runs in text. Appending and importing drop the oldest entries beyond the limit.
 * Redaction is a separate function that touches no shared state: the queue stores what it is
 * given, so a caller has to redact first.
 */
#include "shell/KVDDebug.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <deque>
#include <mutex>

namespace KVD::Log {

namespace {

// The buffer is the process's one log record, shared by every thread that logs.
struct Buffer {
    std::mutex threadLock;
    std::deque<std::string> entries;
    int limit = KVDDebug::LOG_ENTRIES_MOBILE_PLATFORM_DEFAULT_LIMIT;

    // The caller must hold threadLock. A negative limit counts as zero, which empties the queue.
    void Trim()
    {
        const std::size_t keep = static_cast<std::size_t>(std::max(limit, 0));
        while (entries.size() > keep) entries.pop_front();
    }
};

Buffer& State()
{
    // Built on first use; the language guarantees one construction even when several threads
    // arrive together.
    static Buffer buffer;
    return buffer;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsLetterOrDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsLocalPartCharacter(char c) { return IsLetterOrDigit(c) || std::string_view("._%+-!#$&'*/=?^`{|}~").find(c) != std::string_view::npos; }
bool IsDomainCharacter(char c) { return IsLetterOrDigit(c) || c == '.' || c == '-'; }

constexpr std::size_t SECRET_HEX_DIGITS = 32;
constexpr std::string_view EMAIL_MARK = "<e-mail>";
constexpr std::string_view SECRET_MARK = "<secret>";

} // namespace

int KVDDebug::Limit()
{
    std::lock_guard lock(State().threadLock);
    return State().limit;
}

void KVDDebug::SetLimit(int limit)
{
    std::lock_guard lock(State().threadLock);
    // Entries beyond a lowered limit stay until the next append, import or explicit trim.
    State().limit = limit;
}

std::vector<std::string> KVDDebug::Entries()
{
    std::lock_guard lock(State().threadLock);
    return {State().entries.begin(), State().entries.end()};
}

std::size_t KVDDebug::Count()
{
    std::lock_guard lock(State().threadLock);
    return State().entries.size();
}

void KVDDebug::AppendLogEntry(std::string entry)
{
    std::lock_guard lock(State().threadLock);
    State().entries.push_back(std::move(entry));
    State().Trim();
}

void KVDDebug::AppendLogEntries(std::string first, std::string second)
{
    std::lock_guard lock(State().threadLock);
    // Two calls of AppendLogEntry would release the lock in between and let another thread's entry
    // in.
    State().entries.push_back(std::move(first));
    State().entries.push_back(std::move(second));
    State().Trim();
}

void KVDDebug::ImportOldEntries(std::vector<std::string> entries)
{
    std::lock_guard lock(State().threadLock);
    // Imported entries go in front, so they are the first to be trimmed: with a limit of 3,
    // importing a and b before c and d leaves b, c, d.
    State().entries.insert(State().entries.begin(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
    State().Trim();
}

void KVDDebug::TrimEntriesToLimit()
{
    std::lock_guard lock(State().threadLock);
    State().Trim();
}

void KVDDebug::Clear()
{
    std::lock_guard lock(State().threadLock);
    State().entries.clear();
}

std::string KVDDebug::CompileLog(std::string_view message)
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Cuts the fraction to four digits: 123456 microseconds into a second give 1234.
    const auto tenThousandths = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() / 100 % 10000;
    const std::string time = fmt::format("{:02}:{:02}:{:02}.{:04}", local.tm_hour, local.tm_min, local.tm_sec, tenThousandths);
    return fmt::format(fmt::runtime(TIMESTAMP_FORMAT), time, message);
}

std::string RedactLogText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // A run may start only where no letter or digit precedes it, so the tail of a longer word
        // is not taken for a secret.
        if (IsHexDigit(text[i]) && (i == 0 || !IsLetterOrDigit(text[i - 1]))) {
            std::size_t end = i;
            while (end < text.size() && IsHexDigit(text[end])) ++end;
            // A run of 32 digits before a space is replaced; 31 digits, or 32 followed by the
            // letter g, are copied as they are.
            if (end - i >= SECRET_HEX_DIGITS && (end == text.size() || !IsLetterOrDigit(text[end]))) {
                out += SECRET_MARK;
                i = end;
                continue;
            }
        }
        if (text[i] == '@') {
            // The part before the @ has already been copied, so it is found by walking back
            // through the output and cut off by the resize below.
            std::size_t start = out.size();
            while (start > 0 && IsLocalPartCharacter(out[start - 1])) --start;
            std::size_t end = i + 1;
            while (end < text.size() && IsDomainCharacter(text[end])) ++end;
            while (end > i + 1 && (text[end - 1] == '.' || text[end - 1] == '-')) --end;
            // Trailing dots and hyphens were dropped from the range, so the full stop ending a
            // sentence survives after the mark.
            const std::string_view domain = text.substr(i + 1, end - i - 1);
            const bool dotted = domain.find('.') != std::string_view::npos;
            // Text with nothing usable before the @, or with no dot in the domain, is copied
            // unchanged.
            if (start < out.size() && dotted) {
                out.resize(start);
                out += EMAIL_MARK;
                i = end;
                continue;
            }
        }
        out += text[i];
        ++i;
    }
    return out;
}

} // namespace KVD::Log
