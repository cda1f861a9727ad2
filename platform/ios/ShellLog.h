#pragma once
// The shell's log: printf-style lines to stderr, one line each (a trailing
// newline in the format is not doubled).

void ShellLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
