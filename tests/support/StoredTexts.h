#pragma once
// Saved texts kept as test data, one a line: "<label> <KEY> <text>". Tests compare what the game writes
// today against the texts an earlier build wrote, so that any change of a saved byte shows.
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

struct StoredText {
    std::string label;
    std::string key;
    std::string text;
};

inline std::vector<StoredText> ReadStoredTexts(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    std::vector<StoredText> texts;
    for (std::string line; std::getline(in, line);) {
        if (line.empty())
            continue;
        const auto first = line.find(' ');
        const auto second = line.find(' ', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            throw std::runtime_error(path + ": a line without label, key and text");
        texts.push_back(
            {line.substr(0, first), line.substr(first + 1, second - first - 1), line.substr(second + 1)});
    }
    return texts;
}
