// Buffers and files: reading, finding, inserting, writing, and the file commands.
#pragma once

struct Buffer;

// Shows the file in a buffer of its own, reading it when no visible buffer
// holds it yet: TRUE, FALSE or ABORT. The flag changes nothing.
int find_file_buffer(const char* file_name, int flag);
// Empties the current buffer and reads the file into it: TRUE; FALSE for a
// missing file or a read error; or the status of the clearing or key prompt.
int read_into_buffer(const char* file_name, int flag);
// The part of the file name after its last '/', up to a ';', at most 127
// characters, into destination (128 bytes); returns where the base name starts.
const char* make_buffer_name(char* destination, const char* file_name);
// A name longer than the 255 characters a file name holds is refused, never cut
// to another file's name: shows "%File name too long" and returns true.
bool refuse_long_file_name(const char* name);
// Alters the name (128 bytes) in place until no buffer has it: notes, notes0 ... notes9, notes90.
void make_name_unique(char* name);
// mode "w" or "a": TRUE only when every line was written and the file closed
// (and, with safe save, put in place of the old file).
int write_buffer_to_file(const char* file_name, const char* mode);
// Reads the file in front of the dot line: TRUE unless the file does not exist
// or a read error occurred.
int insert_file_at_dot(const char* file_name);
// A buffer for a file named at start-up, read when it is first shown: its name
// derived from the file name and made unique, VIEW when view is set, CRYPT with
// the key prepared from key_text when that is not null. Null when it cannot be made.
Buffer* make_unread_file_buffer(const char* file_name, int view, const char* key_text);

int read_file(int flag, int count);
int insert_file(int flag, int count);
int find_file(int flag, int count);
int view_file(int flag, int count);
int write_file(int flag, int count);
int append_file(int flag, int count);
int save_file(int flag, int count);
int change_file_name(int flag, int count);
int show_files(int flag, int count);
