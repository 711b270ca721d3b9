#pragma once
// What the fuzz targets share: quiet logging, and a finding reported the way libFuzzer counts it
// (a crash with the broken rule in its message).
#include "engine/Log.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

class QuietLogSink : public engine::LogSink {
public:
    void Write(engine::LogLevel, std::string_view, const engine::Object*) override {}
};

[[noreturn]] inline void BrokenRule(const std::string& rule) {
    std::fprintf(stderr, "BROKEN RULE: %s\n", rule.c_str());
    std::abort();
}
