// Editor settings that the macro variables of the same names ($fillcol, ...) read and set.
#pragma once

struct Settings {
    int abbell = 0;
    int abcap = 0;
    int abquick = 0;
    int acount = 256;
    int asave = 256;
    int debug = 0;
    char deskcolor[16] = "BLACK";  // nothing else consults it
    int diagflag = 0;
    int discmd = 1;
    int disinp = 1;
    int disphigh = 0;
    int dispundo = 0;
    int fillcol = 72;
    int flicker = 1;
    char fmtlead[128] = "";
    int gflags = 1;
    int gmode = 0;
    int hardtab = 8;
    int hilight = 10;
    int hjump = 1;
    int hscrlbar = 1;
    int hscroll = 1;
    int isterm = 0x15B;  // ^[: ends an incremental search
    char lterm[128] = "";
    int mmove = 1;
    int modeflag = 1;
    int msflag = 1;
    int newscreen = 0;
    int overlap = 2;
    char paralead[128] = " \t";
    int popflag = 1;
    int popwait = 1;
    int posflag = 0;
    // last_command_flags as $target last saw it, handed back when $target is assigned.
    int saved_command_flags = 0;
    char rval[128] = "0";
    int searchpnt = 0;
    int seed = 1;
    int softtab = 0;
    int ssave = 1;
    int sscroll = 0;
    int status = 1;
    int sterm = 0x15B;  // ^[: ends a string prompt
    int timeflag = 0;
    int undoflag = 1;
    int vscrlbar = 1;
    int xpos = 0;
    int yankflag = 0;
    int ypos = 0;
};

// $gflags bits.
constexpr int GLOBAL_FLAG_FIRST_FILE = 0x01;
constexpr int GLOBAL_FLAG_EXIT = 0x04;
