#pragma once

// The captured log: every line any part of the game logs, oldest first, bounded by Limit. It is
// the one record of failures the game keeps (KVDDebugManager writes it to "Log.txt" and sends
// it on request); it lives for the whole run, across scene loads.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace KVD::Log {

class KVDDebug {
public:
    static constexpr std::string_view TIMESTAMP_FORMAT = "{0} | {1}";
    static constexpr std::string_view CODESOURCE_FORMAT = "{0}.{1} - {2}";
    static constexpr int STACKFRAME_FRAME_NUMBER = 4;
    static constexpr int LOG_ENTRIES_PC_PLATFORM_DEFAULT_LIMIT = 100000;
    static constexpr int LOG_ENTRIES_MOBILE_PLATFORM_DEFAULT_LIMIT = 20000;

    // The most entries kept; LOG_ENTRIES_MOBILE_PLATFORM_DEFAULT_LIMIT until a platform's is set.
    static int Limit();
    static void SetLimit(int limit);
    // A copy of the entries, oldest first.
    static std::vector<std::string> Entries();
    static std::size_t Count();

    // Any thread may append (the web workers log too); the entry and what follows it in the same
    // call stay adjacent.
    static void AppendLogEntry(std::string entry);
    static void AppendLogEntries(std::string first, std::string second);
    // The buffer becomes `entries` followed by the entries held, trimmed to Limit.
    static void ImportOldEntries(std::vector<std::string> entries);
    static void TrimEntriesToLimit();
    // Empties the buffer (a test's fresh start).
    static void Clear();

    // The message prefixed with the local time ("HH:mm:ss.ffff | message"); C++ keeps no
    // reflection of its callers, so the calling method is not named. Never applied to captured
    // entries.
    static std::string CompileLog(std::string_view message);
};

// What must never reach the captured log: e-mail addresses (the contact form's, the player's)
// and credentials. Every credential the game handles (session tickets, device and social
// secrets, social tokens, the multiplayer token's signature) is at least 128 random bits in
// hexadecimal, while the ids that are no secrets (accounts, social users) are 64 bits; so runs of
// 32 or more hexadecimal digits are taken out. Returns the text with each replaced.
std::string RedactLogText(std::string_view text);

} // namespace KVD::Log
