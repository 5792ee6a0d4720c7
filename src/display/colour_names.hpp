// The names of the 16 colours, in colour-number order.
#pragma once

inline constexpr const char* colour_names[16] = {"BLACK", "RED",   "GREEN",    "YELLOW", "BLUE",  "MAGENTA",
                                                 "CYAN",  "GREY",  "GRAY",     "LRED",   "LGREEN", "LYELLOW",
                                                 "LBLUE", "LMAGENTA", "LCYAN", "WHITE"};
