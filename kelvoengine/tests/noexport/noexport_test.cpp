#include <gtest/gtest.h>

#include <string>

#include "testsupport/capture.h"

#include "engine/engine.h"

// This program is linked without exported symbols: its module interface
// cannot be found, and nothing is handed to the Factory.
TEST(RuntimeObjectSystemWithoutExport, ReportsAndHandsNothingOver) {
    KENG::Factory factory;
    KENG::RuntimeObjectSystem system(&factory);
    testsupport::CaptureStderr capture;
    system.Initialize();
    EXPECT_EQ(capture.Text(), "Failed to get the PerModuleInterface function!");
    EXPECT_TRUE(system.m_constructorsHandedOver.empty());
    EXPECT_TRUE(factory.GetConstructors().empty());
    EXPECT_TRUE(system.m_folderWatchers.empty());
    EXPECT_TRUE(system.m_includeFiles.empty());
    EXPECT_FALSE(KENG::EngineModuleInterface::Instance().GetConstructors().empty());
    EXPECT_EQ(factory.Create("Entity").Get(), nullptr);
}
