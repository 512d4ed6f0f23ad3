// Diagnostic lines of term_gui in the terminal's own line format:
// "[INFO]\t<line>:" message " <function>\n" on standard output.
#pragma once

void gui_log(int line, const char *func, const char *fmt, ...) __attribute__((format(printf, 3, 4)));

#define GUI_LOG(...) gui_log(__LINE__, __func__, __VA_ARGS__)
