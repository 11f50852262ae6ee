#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "racetest/racetest.h"

namespace {

class VarniskTest : public racetest::RaceTest {};

TEST_F(VarniskTest, KeyboardOwnerKeysPickAControllerThatExists) {
    struct Case {
        const char* name;
        std::vector<int> controllers;
        const char* keys;  // pressed in the same frame
        int expected;
    };
    const Case cases[] = {
        {"'2' with a controller numbered 1", {0, 1}, "2", 1},
        {"'3' without a controller numbered 2", {0, 1}, "3", 0},
        {"several keys: the highest with a controller", {0, 1, 3}, "1243", 3},
        {"several keys, the highest without one", {0, 1}, "124", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game().m_controllers.clear();
        Game().m_keyboardController = 0;
        for (int number : c.controllers) AddPlayer(number);
        std::string script;
        for (const char* key = c.keys; *key; ++key) {
            // The digit keys' virtual-key codes are their characters.
            script += "1 key down " + std::to_string(static_cast<int>(*key)) + "\n";
            script += "3 key up " + std::to_string(static_cast<int>(*key)) + "\n";
        }
        ASSERT_TRUE(m_engine->LoadScript(script));
        Step();
        EXPECT_EQ(Game().m_keyboardController, c.expected);
        Step();
        Step();
    }
}

TEST_F(VarniskTest, AHeldKeyChoosesOnce) {
    AddPlayer(0);
    AddPlayer(1);
    ASSERT_TRUE(m_engine->LoadScript("1 key down 0x32\n"));
    Step();
    EXPECT_EQ(Game().m_keyboardController, 1);
    Game().m_keyboardController = 0;
    Step();  // still held: not pressed again
    EXPECT_EQ(Game().m_keyboardController, 0);
}

}  // namespace
