#pragma once
#include <iosfwd>
#include <string>

// Progress of a long run: on a terminal one line redrawn in place, elsewhere (a log, a pipe) a
// plain line at every tenth.
class ProgressBar {
public:
    ProgressBar(std::ostream& out, bool terminal, std::string label);
    // Fraction done, 0 to 1; calls may come as often as wanted.
    void Update(double fraction);
    // Ends the line on a terminal.
    void Finish();

    // Whether standard error is a terminal.
    static bool StderrIsTerminal();

private:
    std::ostream& out_;
    bool terminal_;
    std::string label_;
    int shownPercent_ = -1;
    int shownTenth_ = -1;
    bool finished_ = false;
};
