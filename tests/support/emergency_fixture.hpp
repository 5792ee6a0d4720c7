// A fixture for emergency files: a scratch folder (the working folder is put
// back afterwards) and a current buffer with changed text and a file in it.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "editor_fixture.hpp"
#include "files/emergency_save.hpp"

class EmergencyFileTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        editor.terminal.emergency_saver = emergency_save_all;
        directory_ = std::filesystem::temp_directory_path() / ("tarnel-hangup-" + std::to_string(getpid()));
        std::filesystem::create_directories(directory_);
        old_directory_ = std::filesystem::current_path();
    }
    void TearDown() override {
        std::filesystem::current_path(old_directory_);
        std::filesystem::remove_all(directory_);
        EditorTest::TearDown();
    }
    // Gives the current buffer a text, a file in the folder and the changed flag.
    void changed_buffer(const std::string& text, const char* file) {
        set_text(text);
        std::strcpy(current_buffer->file_name, (directory_ / file).c_str());
        current_buffer->flags |= BUFFER_CHANGED;
    }
    static std::string contents(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static unsigned mode_of(const std::filesystem::path& p) {
        struct stat st {};
        stat(p.c_str(), &st);
        return st.st_mode & 0777;
    }
    std::filesystem::path directory_, old_directory_;
};
