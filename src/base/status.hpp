// Command statuses and the signature every command shares.
#pragma once

constexpr int FALSE = 0;
constexpr int TRUE = 1;
constexpr int ABORT = 2;

using CommandFunction = int (*)(int flag, int count);
