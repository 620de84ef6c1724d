/*
 * Builds the texture set in memory and compares it with the pictures on disk and with the needs of
 * the driver roster. The shipped PNG files must match the generator pixel for pixel, with no extra
 * ones beside them. The skins must cover the roster and have the size of the skin layout.
 */
#include "tools/texturegen/TextureSet.h"

#include "foundation/DriverRoster.h"
#include "racescene/visuals/SkinLayout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;

TEST(TextureSet, TheShippedPicturesAreWhatTheGeneratorDrawsAndNoneIsLeftOver)
{
    const fs::path shipped = fs::path(ZORVEX_ASSETS_DIR) / "textures";
    const auto files = texturegen::BuildTextureSet(fs::path(ZORVEX_ASSETS_DIR) / "tracks");
    std::set<std::string> paths;
    for (const texturegen::TextureFile& file : files) {
        // A repeated path would make two pictures overwrite each other on disk.
        ASSERT_TRUE(paths.insert(file.path).second) << "drawn twice: " << file.path;
        const auto image = render::ReadImage(shipped / (file.path + ".png"));
        ASSERT_TRUE(image.has_value()) << file.path;
        EXPECT_EQ(image->width, file.image.width) << file.path;
        // Comparing to a bool keeps a failure from printing both pixel arrays.
        EXPECT_EQ(image->pixels == file.image.pixels, true) << "run texturegen: " << file.path;
    }
    std::size_t onDisk = 0;
    for (const auto& entry : fs::recursive_directory_iterator(shipped)) onDisk += entry.path().extension() == ".png";
    // Each drawn picture was found above, so a higher count on disk means a leftover file.
    EXPECT_EQ(onDisk, files.size());
}

TEST(TextureSet, EveryRosterDriverHasHisPresetSkinInEachOfHisLiveries)
{
    const auto files = texturegen::BuildTextureSet(fs::path(ZORVEX_ASSETS_DIR) / "tracks");
    std::set<std::string> paths;
    for (const auto& file : files) paths.insert(file.path);
    for (const auto& car : zorvex::EnumMembers<GameConstants::CarTypes>()) {
        for (const GameConstants::Driver driver : GameConstants::GetDriversForCarType(car.value)) {
            const auto record = GameConstants::GetDriverData(driver);
            // -1 stands for the preset skin and alternates count from 0: with two alternates the
            // loop runs -1, 0, 1. A driver without a record is checked for the preset only.
            for (int alternate = -1; alternate < (record ? record->AlternateSkinCount : 0); ++alternate) {
                EXPECT_TRUE(paths.contains(GameConstants::DriverResourcePath(driver, car.value, alternate))) << car.name << " " << alternate;
            }
        }
    }
    // Skins are the size of the layout; the masks code every part's cell.
    for (const auto& file : files) {
        if (file.path.starts_with("DriverData/") || file.path.starts_with("CustomSkin")) {
            EXPECT_EQ(file.image.width, skinlayout::kWidth) << file.path;
            EXPECT_EQ(file.image.height, skinlayout::kHeight) << file.path;
        }
    }
}

} // namespace
