// A script file: refused naming its line, or read into actions of known verbs.

#include "app/ScriptRunner.h"
#include "fuzz/FuzzSupport.h"

ZORVEX_FUZZ_QUIET_LOG

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const app::ParsedScript script = app::ParseScript(fuzz::Text(data, size));
    fuzz::Require(script.error.empty() || (script.actions.empty() && script.error.starts_with("line ")));
    for (const app::ScriptAction& action : script.actions) {
        fuzz::Require(action.line >= 1 && !action.verb.empty());
    }
    return 0;
}
