#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// What a simulated run looked like, minute by minute: the figures a designer tunes against.
// Amounts are whole crypto written in full; the plot reads them as doubles.
class BalanceReport {
public:
    struct Row {
        int minute = 0;
        std::string crypto;          // held at the end of the minute
        std::string earned;          // earned since the start
        std::string incomePerMinute; // earned during this minute
        std::string spent;           // spent since the start
        std::string tutorial;        // "<part>.<step>" of the running part, "done" once both are over
        std::vector<int> levels;     // one per entry of levelColumns
    };
    // A first build, a merge and the like, at its second of game time.
    struct Moment {
        double time = 0;
        std::string kind; // "build" or "merge"
        std::string what;
    };

    std::string scene;
    unsigned seed = 0;
    double minutes = 0;
    std::vector<std::string> levelColumns; // "W1.speed", "L1.capacity", "robots.level2", ...
    std::vector<Row> rows;
    std::vector<Moment> moments;
    // What the autoplayer did, in order: its second of game time and what it touched.
    std::vector<Moment> actions;

    void WriteCsv(std::ostream& out) const;
    void WriteJson(std::ostream& out) const;
    // "time,action" lines.
    void WriteActions(std::ostream& out) const;
    // Writes "balance.csv", "balance.json" and "actions.csv" into `folder` (made when missing); throws
    // std::runtime_error naming the file that cannot be written.
    void WriteFiles(const std::string& folder) const;
    // A report as WriteJson wrote it (the actions are not in it); throws std::runtime_error saying
    // what is wrong with the text.
    static BalanceReport ReadJson(std::istream& in);

    // A full amount as a double, for plotting.
    static double Amount(const std::string& full);
};
