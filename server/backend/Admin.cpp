/*
 * Runs one admin command directly on the database file and returns an exit code: 0 when done, 1
 * when the work failed, 2 for wrong usage. RunAdmin takes the database option out of the
 * arguments, then picks the branch by command name and argument count together; each branch
 * returns on its own. Results go to out, problems to err.
 */
#include "server/backend/Admin.h"

#include "server/backend/ContentStore.h"
#include "server/backend/Database.h"
#include "server/backend/LogSubmissions.h"
#include "server/backend/ServiceCore.h"

#include <fmt/format.h>

#include <charconv>
#include <fstream>
#include <sstream>

namespace server {

// Also printed after each usage error, so a command added to RunAdmin needs its line here.
std::string AdminHelp()
{
    return "  zorvex-backend admin --db FILE set-title KEY VALUE      sets a title-data entry\n"
           "  zorvex-backend admin --db FILE remove-title KEY         removes a title-data entry\n"
           "  zorvex-backend admin --db FILE upload-content KEY FILE  stores a content file under KEY\n"
           "                                                          (e.g. 1.0.0/AIDriverSettings.csv)\n"
           "  zorvex-backend admin --db FILE ban ACCOUNT [REASON]     bans an account and ends its sessions\n"
           "  zorvex-backend admin --db FILE list-logs               lists the logs players sent\n"
           "  zorvex-backend admin --db FILE read-log ID             prints a sent log with its form\n";
}

int RunAdmin(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    std::string dbFile;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // The option may stand anywhere, and the last one given wins: "ban A1 --db x.db" leaves
        // "ban A1" in rest. Without a value after it, --db stays in rest and counts as an ordinary
        // argument.
        if (arguments[i] == "--db" && i + 1 < arguments.size()) {
            dbFile = arguments[++i];
        } else {
            rest.push_back(arguments[i]);
        }
    }
    auto usage = [&](const std::string& problem) {
        err << "zorvex-backend admin: " << problem << "\n" << AdminHelp();
        return 2;
    };
    if (dbFile.empty()) return usage("--db FILE is required");
    if (rest.empty()) return usage("a command is required");
    const std::string& command = rest[0];
    try {
        // Opened only once a file and a command are given. An exception from opening it or from a
        // statement ends in the catch below with code 1.
        Database db(dbFile);
        if (command == "set-title" && rest.size() == 3) {
            // An existing key gets the new value in the same statement, so no lookup is needed
            // first.
            db.Prepare("INSERT INTO title_data(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value")
                .Bind(1, rest[1])
                .Bind(2, rest[2])
                .Run();
            out << fmt::format("Title data {0} set.\n", rest[1]);
            return 0;
        }
        if (command == "remove-title" && rest.size() == 2) {
            // Removing a key that is not there also reports success.
            db.Prepare("DELETE FROM title_data WHERE key = ?").Bind(1, rest[1]).Run();
            out << fmt::format("Title data {0} removed.\n", rest[1]);
            return 0;
        }
        if (command == "upload-content" && rest.size() == 3) {
            // The key is checked before the file is opened, so a bad key counts as wrong usage and
            // not as a failed read.
            if (!IsContentKey(rest[1])) return usage(fmt::format("{0} is not a content key", rest[1]));
            std::ifstream in(rest[2], std::ios::binary);
            if (!in) {
                err << fmt::format("zorvex-backend admin: cannot read {0}\n", rest[2]);
                return 1;
            }
            std::ostringstream data;
            data << in.rdbuf();
            // The limit is inclusive: a file of exactly MAX_CONTENT_BYTES is stored.
            if (data.str().size() > MAX_CONTENT_BYTES) {
                err << fmt::format("zorvex-backend admin: {0} is larger than {1} bytes\n", rest[2], MAX_CONTENT_BYTES);
                return 1;
            }
            db.Prepare("INSERT INTO content(key, data, updated) VALUES(?, ?, ?) "
                       "ON CONFLICT(key) DO UPDATE SET data = excluded.data, updated = excluded.updated")
                .Bind(1, rest[1])
                .BindBlob(2, data.str())
                .Bind(3, NowSeconds())
                .Run();
            out << fmt::format("Content {0} uploaded ({1} bytes).\n", rest[1], data.str().size());
            return 0;
        }
        if (command == "ban" && (rest.size() == 2 || rest.size() == 3)) {
            // The ban and the end of the sessions belong together, so both are committed at once.
            // An unknown account returns before the commit.
            Database::Transaction transaction(db);
            db.Prepare("UPDATE accounts SET banned = 1, ban_reason = ? WHERE id = ?")
                .Bind(1, rest.size() == 3 ? rest[2] : std::string())
                .Bind(2, rest[1])
                .Run();
            // Asked right after the UPDATE, because the DELETE below would change the count. Zero
            // means no account has that id. Banning an account again replaces its reason, with an
            // empty text if none is given.
            if (db.Changes() == 0) {
                err << fmt::format("zorvex-backend admin: no account {0}\n", rest[1]);
                return 1;
            }
            // The ban test at login only stops new sessions; this removes those already open.
            db.Prepare("DELETE FROM sessions WHERE account_id = ?").Bind(1, rest[1]).Run();
            transaction.Commit();
            out << fmt::format("Account {0} banned.\n", rest[1]);
            return 0;
        }
        if (command == "list-logs" && rest.size() == 1) {
            ListLogSubmissions(db, out);
            return 0;
        }
        if (command == "read-log" && rest.size() == 2) {
            std::int64_t id = 0;
            const auto [end, problem] = std::from_chars(rest[1].data(), rest[1].data() + rest[1].size(), id);
            // The whole text has to be a number: "12x" parses as 12 but stops at the x and is
            // refused. An empty text or a number too large for 64 bits sets problem.
            if (problem != std::errc() || end != rest[1].data() + rest[1].size()) return usage(fmt::format("{0} is not a log id", rest[1]));
            if (!ReadLogSubmission(db, id, out)) {
                err << fmt::format("zorvex-backend admin: no log {0}\n", rest[1]);
                return 1;
            }
            return 0;
        }
    } catch (const std::exception& error) {
        err << "zorvex-backend admin: " << error.what() << "\n";
        return 1;
    }
    // Also reached by a known command with the wrong number of arguments, such as "ban" alone.
    return usage(fmt::format("unknown command or wrong arguments: {0}", command));
}

} // namespace server
