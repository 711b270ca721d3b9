/*
 * Registers the game types once, before GoogleTest runs its cases.
 */
#include "app/GameModule.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    RegisterGameTypes();
    return RUN_ALL_TESTS();
}
