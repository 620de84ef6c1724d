#pragma once

// "zorvex-backend admin ...": changes made straight in the database file by its operator.

#include <ostream>
#include <string>
#include <vector>

namespace server {

// Arguments after "admin"; returns the exit code (0 done, 1 failed, 2 bad command line).
int RunAdmin(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
std::string AdminHelp();

} // namespace server
