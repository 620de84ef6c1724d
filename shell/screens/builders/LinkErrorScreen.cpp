/*
 * Builds the popup for a social account that is already tied to another player account. It lays a
 * panel over a dimmed frame and offers two ways on: link the account here, or log in to the one
 * that has it. The texts are fixed, so only the buttons are handed to LinkErrorUI.
 */
#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/screens/OnlineScreens.h"

namespace screens {

LinkErrorUI& BuildLinkError(engine::GameObject& canvas)
{
    const ui::Theme& theme = ui::CurrentTheme();
    auto& popup = Screen<LinkErrorUI>(canvas, "LinkErrorUI", "", theme.dim);
    engine::GameObject& panel = Build::Element(Root(popup), "Panel");
    Build::Place(panel, {0, 0}, {720, 380});
    // With raycasts off, a tap on an empty part of the panel falls through to the frame's
    // background button.
    Build::AddImage(panel, theme.panel).raycastTarget = false;
    ui::Text& title = Build::AddLabel(panel, "TitleText", "Account Link Error", {0, 135}, {660, 50}, theme.headingSize);
    title.bold = true;
    ui::Text& message = Build::AddLabel(panel, "MessageText",
                                        "This social account already belongs to another player account. Move it to this "
                                        "account, or log in with the account that holds it.",
                                        {0, 40}, {640, 110});
    message.wrap = true;
    popup.ForceLinkButton = &Build::AddButton(panel, "ForceLinkButton", "Link to this account", {-170, -110}, {300, 64});
    popup.LoginWithOldAccountButton =
        &Build::AddButton(panel, "LoginWithOldAccountButton", "Log in to the other", {170, -110}, {300, 64});
    popup.FirstSelectedGo = &popup.ForceLinkButton->gameObject();
    return popup;
}

} // namespace screens
