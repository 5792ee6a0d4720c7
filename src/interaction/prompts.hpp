// Prompts on the message line: yes/no questions, free text, names with completion,
// the search-pattern prompt.
#pragma once
#include "base/key_code.hpp"
#include "base/status.hpp"

struct Buffer;

constexpr int COMPLETE_BUFFER = 0;
constexpr int COMPLETE_COMMAND = 1;
constexpr int COMPLETE_FILE = 2;

// Beeps, ends keyboard macro recording or playback and writes "[Aborted]"; returns ABORT.
int report_abort();
// TRUE for y or Y, ABORT for the abort key, FALSE for any other key.
int ask_yes_no(const char* prompt);
// Free text ended by Return; at most size - 1 characters. FALSE for an empty reply.
int prompt_string(const char* prompt, char* buffer, int size);
// The line editor behind prompt_string; the reply ends with the terminator key.
int read_string(char* buffer, int size, KeyCode terminator);
// A name of the given kind, with completion; the reply field, or null when aborted.
const char* prompt_with_completion(const char* prompt, const char* default_text, int kind, int maximum);
CommandFunction prompt_command_name(const char* prompt);
// The buffer named by the reply; created when create is set. Null on abort,
// for an empty reply, or when no such buffer exists (and none is created).
Buffer* prompt_buffer_name(const char* prompt, const char* default_text, int create);
// A file name, offering the current buffer's file name as the default.
const char* prompt_file_name(const char* prompt);
// Writes prompt[old]<terminator>: and returns the column after it (0 with $discmd off).
int show_pattern_prompt(const char* prompt, const char* old_pattern, KeyCode terminator);
// Echoes text in visible form from column on; writes '$' and stops at limit.
int echo_string_at(const char* text, int column, int limit);

// Candidates of a kind whose names begin with prefix, in listing order
// (commands in table order, buffers in list order, files as the directory yields them).
void for_each_completion(int kind, const char* prefix, void (*visit)(const char* name, void* context),
                         void* context);
// Fills "[Completion list]" with the candidates for the field and shows it.
void show_completion_list(int kind, const char* field);
