#include "frontend/builders/FrontEndBuilders.h"

#include "frontend/CarSelectionUI.h"
#include "frontend/RotateModelOnDrag.h"
#include "shell/screens/builders/ScreenBuilder.h"

#include <fmt/format.h>

namespace frontend {

using screens::Build::AddButton;
using GameConstants::CarTypes;

namespace {

// A class card: the showroom's picture of the class above its name; a drag over the picture
// turns the car, a tap anywhere on the card picks the class.
SelectCarButtonElement& BuildCard(engine::GameObject& root, CarTypes car, engine::Vector2 centre)
{
    namespace Build = screens::Build;
    const engine::Vector2 size{236, 250};
    ui::Button& button = AddButton(root, fmt::format("{0}Selection", zorvex::EnumName(car)), "", centre, size);
    engine::GameObject& object = button.gameObject();
    auto& element = object.AddComponent<SelectCarButtonElement>();
    auto& tag = object.AddComponent<CarTag>();
    tag.Car = car;
    element.Tag = &tag;
    element.CarButton = &button;
    element.CarBackgroundImage = object.GetComponent<ui::Image>();
    element.CarButtonText = object.transform().Find("Text")->gameObject().GetComponent<ui::Text>();
    Build::Place(element.CarButtonText->gameObject(), {0, -92}, {220, 50});
    // The picture keeps the showroom's 16:10 and takes the drag that turns the car.
    ui::RawImage& picture = Build::AddRawImage(object, "CarRenderTexture", {0, 30}, {224, 140});
    picture.raycastTarget = true;
    auto& turning = picture.gameObject().AddComponent<RotateModelOnDrag>();
    turning.DragAreaImage = &picture;
    element.CarRenderImage = &picture;
    element.CarRotationOnDrag = &turning;
    return element;
}

} // namespace

CarSelectionUI& BuildCarSelection(engine::GameObject& canvas)
{
    auto& screen = screens::Screen<CarSelectionUI>(canvas, "CarSelectionUI", "");
    engine::GameObject& root = screens::Root(screen);
    screen.SuperLateSelection = &BuildCard(root, CarTypes::SuperLateModel, {-500, 20});
    screen.AModSelection = &BuildCard(root, CarTypes::AMod, {-250, 20});
    screen.CrateLateSelection = &BuildCard(root, CarTypes::CrateLateModel, {0, 20});
    screen.BModSelection = &BuildCard(root, CarTypes::BMod, {250, 20});
    screen.StreetStockSelection = &BuildCard(root, CarTypes::StreetStock, {500, 20});
    screen.StoreButton = &AddButton(root, "StoreButton", "Skin Preview", {0, -200}, {260, 60});
    screen.FirstSelectedGo = &screen.SuperLateSelection->CarButton->gameObject();
    return screen;
}

} // namespace frontend
