// The globals that term_main's main.cpp owns in the program.
#include "system.h"

Shared<int> g_running{1};
TmSystem g_tmSystem;
WdTimer g_wdTimer;
