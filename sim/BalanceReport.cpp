/*
 * Saves a balance report as two CSV tables and a JSON text, and loads the JSON back. WriteFiles
 * makes the folder and opens the three files in turn, handing each stream to the matching writer.
 * ReadJson looks up the same keys that WriteJson puts in, so a key renamed or added in one has to
 * change in the other.
 */
#include "sim/BalanceReport.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <istream>
#include <ostream>
#include <stdexcept>

// Texts go out without quotes, so a column name or tutorial text must hold no comma or line break,
// or the columns shift.
void BalanceReport::WriteCsv(std::ostream& out) const {
    out << "minute,crypto,earned,income_per_minute,spent,tutorial";
    for (const std::string& c : levelColumns)
        out << ',' << c;
    out << '\n';
    for (const Row& r : rows) {
        out << r.minute << ',' << r.crypto << ',' << r.earned << ',' << r.incomePerMinute << ',' << r.spent
            << ',' << r.tutorial;
        // The levels carry no names here: they must stand in the order of levelColumns, one for
        // each.
        for (int v : r.levels)
            out << ',' << v;
        out << '\n';
    }
}

void BalanceReport::WriteJson(std::ostream& out) const {
    // The ordered kind of json keeps keys in the order they are added; the plain kind would sort
    // them by name.
    nlohmann::ordered_json j;
    j["scene"] = scene;
    j["seed"] = seed;
    j["minutes"] = minutes;
    j["levelColumns"] = levelColumns;
    nlohmann::ordered_json rowsJson = nlohmann::ordered_json::array();
    for (const Row& r : rows) {
        nlohmann::ordered_json row;
        row["minute"] = r.minute;
        row["crypto"] = r.crypto;
        row["earned"] = r.earned;
        row["incomePerMinute"] = r.incomePerMinute;
        row["spent"] = r.spent;
        row["tutorial"] = r.tutorial;
        nlohmann::ordered_json levels;
        // Stops at the shorter list, so a row with too few levels leaves the rest out, and
        // ReadJson fills those in as 0.
        for (std::size_t i = 0; i < levelColumns.size() && i < r.levels.size(); ++i)
            levels[levelColumns[i]] = r.levels[i];
        row["levels"] = levels;
        rowsJson.push_back(row);
    }
    j["rows"] = rowsJson;
    nlohmann::ordered_json momentsJson = nlohmann::ordered_json::array();
    for (const Moment& m : moments) {
        // Seconds to the millisecond: enough to place a moment, and stable in text.
        momentsJson.push_back(
            {{"time", std::round(m.time * 1000.0) / 1000.0}, {"kind", m.kind}, {"what", m.what}});
    }
    j["moments"] = momentsJson;
    out << j.dump(2) << '\n';
}

void BalanceReport::WriteActions(std::ostream& out) const {
    out << "time,action\n";
    for (const Moment& a : actions) {
        char t[32];
        // Three decimals whatever the stream's own number format: 12.5 is written as 12.500.
        std::snprintf(t, sizeof t, "%.3f", a.time);
        out << t << ',' << a.what << '\n';
    }
}

// The files are written one after the other, so a failure leaves the earlier ones in place.
void BalanceReport::WriteFiles(const std::string& folder) const {
    std::filesystem::create_directories(folder);
    auto write = [&](const char* name, auto writer) {
        const std::filesystem::path file = std::filesystem::path(folder) / name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        writer(out);
        // Closing flushes what is still buffered. Checking the stream afterwards catches a late
        // write error as well as a file that never opened.
        out.close();
        if (!out)
            throw std::runtime_error("cannot write " + file.string());
    };
    write("balance.csv", [this](std::ostream& o) { WriteCsv(o); });
    write("balance.json", [this](std::ostream& o) { WriteJson(o); });
    write("actions.csv", [this](std::ostream& o) { WriteActions(o); });
}

BalanceReport BalanceReport::ReadJson(std::istream& in) {
    BalanceReport r;
    try {
        const nlohmann::json j = nlohmann::json::parse(in);
        r.scene = j.at("scene").get<std::string>();
        r.seed = j.at("seed").get<unsigned>();
        r.minutes = j.at("minutes").get<double>();
        r.levelColumns = j.at("levelColumns").get<std::vector<std::string>>();
        for (const nlohmann::json& row : j.at("rows")) {
            Row out;
            out.minute = row.at("minute").get<int>();
            out.crypto = row.at("crypto").get<std::string>();
            out.earned = row.at("earned").get<std::string>();
            out.incomePerMinute = row.at("incomePerMinute").get<std::string>();
            out.spent = row.at("spent").get<std::string>();
            out.tutorial = row.at("tutorial").get<std::string>();
            // Goes by levelColumns rather than by the row's own keys, so the levels come out in
            // column order and a missing one reads as 0.
            for (const std::string& c : r.levelColumns)
                out.levels.push_back(row.at("levels").value(c, 0));
            r.rows.push_back(std::move(out));
        }
        for (const nlohmann::json& m : j.at("moments"))
            r.moments.push_back({m.at("time").get<double>(), m.at("kind").get<std::string>(),
                                 m.at("what").get<std::string>()});
    } catch (const nlohmann::json::exception& e) {
        // Bad syntax, a missing key and a value of the wrong type all end up here, so callers have
        // one exception type to handle.
        throw std::runtime_error(std::string("not a balance report: ") + e.what());
    }
    return r;
}

// Gives 0 for an empty text, one that does not start with a number, or an amount beyond the range
// of a double.
double BalanceReport::Amount(const std::string& full) {
    try {
        return std::stod(full);
    } catch (const std::exception&) {
        return 0;
    }
}
