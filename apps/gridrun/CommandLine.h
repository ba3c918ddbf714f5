#pragma once
// A program's command line read one word at a time, an option's value being the word after it.
// Shared by gridrun and gridrun-solve, so both name a missing value the same way.
#include <string>
#include <string_view>

namespace gr::app {

class CommandLine {
public:
    CommandLine(int argc, char** argv, std::string& error) : argc_(argc), argv_(argv), error_(error) {}
    /// Moves to the next word; false after the last.
    bool next() { return ++at_ < argc_; }
    std::string_view word() const { return argv_[at_]; }
    /// Takes the word after the current option as its value; false, with the error set, when none
    /// follows.
    bool value(std::string& dst) {
        if (at_ + 1 >= argc_) {
            error_ = std::string(word()) + " needs a value";
            return false;
        }
        dst = argv_[++at_];
        return true;
    }
    /// Takes the word after the current one when it is not an option (for an option of several values).
    bool moreValue(std::string& dst) {
        if (at_ + 1 >= argc_ || argv_[at_ + 1][0] == '-') return false;
        dst = argv_[++at_];
        return true;
    }

private:
    int argc_;
    char** argv_;
    int at_ = 0;
    std::string& error_;
};

}  // namespace gr::app
