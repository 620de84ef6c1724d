#pragma once

// Registers the racing package's race cars ("Cars/<class>Package", "...PackageAI") with the
// game's car look on top and the sounds of the game's audio, again after an engine reset.
void RegisterPackageRaceCars();
