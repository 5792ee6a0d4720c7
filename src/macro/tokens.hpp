// Cutting a command line into tokens and evaluating them.
#pragma once
#include <string>
#include <string_view>

#include "base/key_code.hpp"

// A value with its terminating NUL.
constexpr int VALUE_SIZE = 128;

constexpr int TOKEN_EMPTY = 0;
constexpr int TOKEN_QUERY = 1;
constexpr int TOKEN_BUFFER = 2;
constexpr int TOKEN_USER_VARIABLE = 3;
constexpr int TOKEN_ENVIRONMENT_VARIABLE = 4;
constexpr int TOKEN_FUNCTION = 5;
constexpr int TOKEN_DIRECTIVE = 6;
constexpr int TOKEN_LABEL = 7;
constexpr int TOKEN_NUMBER = 8;
constexpr int TOKEN_STRING = 9;
constexpr int TOKEN_LITERAL = 10;

// Decided by the first character alone.
int token_class(std::string_view token);
// Cuts the next token off current_command_line into out (at most size - 1
// characters kept; the rest of the token is consumed), with quote mode and the
// tilde escapes; returns its length.
int next_token(char* out, int size);
// The value of a token into value; false when it has none (a directive or label,
// an aborted query, a buffer token naming no buffer).
bool evaluate_token(std::string_view token, std::string& value);
// The next token, evaluated, at most 127 characters: TRUE, or FALSE without a value.
int fetch_argument(std::string& out);
// How every command asks for a string: from the command line while one runs,
// otherwise the prompt (when given) and the line editor, ended by terminator.
int get_argument(const char* prompt, char* out, int size, KeyCode terminator);
