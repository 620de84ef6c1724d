#pragma once

// Rule for comparing texts: exactly, or ignoring the case of ASCII letters.
enum class StringComparison { Ordinal, OrdinalIgnoreCase };
