/*
 * Paints the active widgets into an ImGui draw list once per frame. The registered render system
 * starts the ImGui frame and calls DrawWidgets, which rebuilds layouts, gathers selection and tint
 * facts, and hands each graphic to one Painter in drawing order. The Painter works in a pixel
 * frame with y down, sharing the current graphic's scale, corner and size among its helpers.
 * Upright graphics are written at their final place, while turned ones are written in their own
 * axes and have their vertices moved afterwards.
 */
#include "platform/ui/ImGuiDraw.h"

#include "platform/render/ImGuiLayer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Resources.h"
#include "platform/render/Texture.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/Theme.h"
#include "platform/ui/Utf8.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace ui {

namespace {

using engine::Color;
using engine::Vector2;

// Out-of-range channels are clamped before rounding, so 0.5 becomes 128 and 1.2 becomes 255. The
// extra alpha multiplies only the alpha channel, leaving red, green and blue as they are.
ImU32 ToImColor(Color c, float alpha)
{
    auto channel = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a * alpha));
}

ImVec2 ToIm(Vector2 v) { return {v.x, v.y}; }

// What is drawn this frame: which selectable tints which picture, which text shows a field.
struct FrameFacts {
    std::map<const Graphic*, const Selectable*> tintedBy;
    std::map<const Text*, const InputField*> fieldOf;
    const engine::GameObject* selected = nullptr;
};

// Builds the reverse links once, so that drawing can ask a graphic for its widget without
// searching every selectable. If two selectables share a target graphic, the one listed later
// supplies the tint.
FrameFacts Gather()
{
    FrameFacts facts;
    for (Selectable* s : Selectable::AllSelectables()) {
        if (const Graphic* target = s->TargetGraphic()) facts.tintedBy[target] = s;
        if (const auto* field = dynamic_cast<const InputField*>(s); field && field->textComponent) {
            facts.fieldOf[field->textComponent.get()] = field;
        }
    }
    if (EventSystem* events = EventSystem::current()) facts.selected = events->currentSelectedGameObject();
    return facts;
}

// A selectable at or above the object that is switched off: its whole widget looks disabled.
bool UnderDisabledWidget(const engine::GameObject& object, WidgetLookups& lookups)
{
    for (const engine::Transform* t = &object.transform(); t; t = t->parent()) {
        // The nearest enabled selectable decides alone; those above it are not asked. A selectable
        // whose component is switched off is passed over, and the climb goes on.
        if (const Selectable* s = lookups.SelectableOn(t->gameObject()); s && s->enabled()) return !s->IsInteractable();
    }
    return false;
}

// Lives for one pass only, because its lookups remember components and placements that may change
// before the next frame. It keeps references to the draw list and the texture callback, so both
// must outlive it.
class Painter {
public:
    Painter(ImDrawList& list, const TextureIdFor& textureId) : list_(list), textureId_(textureId)
    {
        // Without an ImGui context, or with a zero scale, one screen pixel counts as one ImGui
        // unit. With a scale of 2 and a screen 1080 pixels high, the pixel (200, 1080) on the top
        // edge maps to (100, 0).
        const ImGuiIO* io = ImGui::GetCurrentContext() ? &ImGui::GetIO() : nullptr;
        const float fx = io && io->DisplayFramebufferScale.x > 0.0f ? io->DisplayFramebufferScale.x : 1.0f;
        const float fy = io && io->DisplayFramebufferScale.y > 0.0f ? io->DisplayFramebufferScale.y : 1.0f;
        // Screen pixels (y up) to ImGui's coordinates (y down, in window units).
        flip_ = Affine2{1.0f / fx, 0.0f, 0.0f, -1.0f / fy, 0.0f, ScreenSize().y / fy};
    }

    void Draw(const Graphic& graphic, const FrameFacts& facts)
    {
        const RectTransform* rect = lookups_.Rect(graphic.gameObject());
        if (!rect) return;
        float alpha = GroupStateAt(graphic.gameObject(), &lookups_).alpha;
        if (alpha <= 0.0f) return;
        const Affine2 toScreen = lookups_.placements.LocalToScreen(*rect);
        const float scale = toScreen.UniformScale();
        const engine::Rect local = lookups_.placements.RectOf(*rect);
        // Later steps divide by the scale and by the height, so empty or collapsed rectangles must
        // leave here.
        if (scale <= 0.0f || local.width <= 0.0f || local.height <= 0.0f) return;

        // The drawing frame: the rectangle's own axes in pixels, y down from its top-left.
        scale_ = scale;
        // The inner scale cancels the size already in toScreen and turns y over, leaving one unit
        // per screen pixel. At scale 2, a local top edge of 20 becomes -40 in topLeft_, and
        // multiplying by -1/2 brings it back to 20.
        frame_ = flip_ * toScreen * Affine2::Scale({1.0f / scale, -1.0f / scale});
        aligned_ = toScreen.IsAxisAlignedUniform();
        topLeft_ = {local.xMin() * scale, -local.yMax() * scale};
        size_ = {local.width * scale, local.height * scale};

        Color colour = graphic.color;
        const auto tinted = facts.tintedBy.find(&graphic);
        const Selectable* owner = tinted == facts.tintedBy.end() ? nullptr : tinted->second;
        // A graphic that a selectable tints shows the state through that tint. Other graphics
        // inside a disabled widget, such as its label or icon, are drawn at half alpha instead, so
        // the two effects do not add up.
        if (owner) {
            colour = colour * owner->StateTint();
        } else if (UnderDisabledWidget(graphic.gameObject(), lookups_)) {
            alpha *= 0.5f;
        }

        // A clear picture (a hit area, a screen's transparent root) costs fill and shows nothing.
        const bool text = dynamic_cast<const Text*>(&graphic) != nullptr;
        const bool selectedOutline = owner && facts.selected == &owner->gameObject();
        // Text passes even when its own colour is clear, since each run carries a colour of its
        // own. A selected widget's clear target passes too, because the focus outline is drawn
        // along with it.
        if (!text && colour.a * alpha <= 0.0f && !selectedOutline) return;

        const std::optional<engine::Rect> clip = ClipRectOf(graphic.gameObject(), &lookups_);
        if (clip) {
            // Turning y over swaps the vertical edges: yMax, the top on the screen, becomes the
            // smaller ImGui y. The corners are therefore taken from opposite ends.
            const Vector2 a = flip_.Apply({clip->xMin(), clip->yMax()});
            const Vector2 b = flip_.Apply({clip->xMax(), clip->yMin()});
            list_.PushClipRect(ToIm(a), ToIm(b), true);
        }
        const int firstVertex = list_.VtxBuffer.Size;
        const int firstCommand = list_.CmdBuffer.Size;
        // A turned picture is drawn in its own frame, far from its place on the screen: ImGui
        // must not cull it there; it gets its real clip once placed.
        const ImVec4 clipOnScreen = list_._ClipRectStack.back();
        if (!aligned_) list_.PushClipRect(ImVec2(-1e6f, -1e6f), ImVec2(1e6f, 1e6f), false);
        if (const auto* image = dynamic_cast<const Image*>(&graphic)) {
            DrawImage(*image, colour, alpha);
        } else if (const auto* raw = dynamic_cast<const RawImage*>(&graphic)) {
            DrawTexture(raw->texture, raw->uvRect, {0.0f, 0.0f}, size_, colour, alpha);
        } else if (const auto* text = dynamic_cast<const Text*>(&graphic)) {
            const auto field = facts.fieldOf.find(text);
            DrawText(*text, colour, alpha, field == facts.fieldOf.end() ? nullptr : field->second);
        }
        // Drawn before Place, so that the outline of a turned widget turns with it.
        if (owner && facts.selected == &owner->gameObject() && owner->IsInteractable()) DrawFocus(alpha);
        if (!aligned_) {
            list_.PopClipRect();
            // The search begins one command early because ImGui reuses an open command that holds
            // no elements yet, so the wide clip may have landed in the command before
            // firstCommand. The test on x recognises the -1e6 rectangle pushed above and leaves
            // other commands' clips alone.
            for (int i = std::max(firstCommand - 1, 0); i < list_.CmdBuffer.Size; ++i) {
                if (list_.CmdBuffer[i].ClipRect.x <= -1e5f) list_.CmdBuffer[i].ClipRect = clipOnScreen;
            }
        }
        Place(firstVertex);
        if (clip) list_.PopClipRect();
    }

private:
    // Drawing-frame coordinates to ImGui's: pixel-aligned pictures were drawn in place already.
    ImVec2 At(Vector2 p) const { return aligned_ ? ToIm(p + offset()) : ToIm(p); }
    // Rounding puts upright graphics at whole coordinates: an origin of 100.4 is drawn at 100.
    Vector2 offset() const { return {std::round(frame_.tx), std::round(frame_.ty)}; }

    // The counterpart of At: each vertex must be moved by exactly one of the two. Upright graphics
    // got their offset in At, so only turned ones are transformed here, from the first vertex this
    // graphic added.
    void Place(int firstVertex)
    {
        if (aligned_) return;
        for (int i = firstVertex; i < list_.VtxBuffer.Size; ++i) {
            ImDrawVert& v = list_.VtxBuffer[i];
            const Vector2 p = frame_.Apply({v.pos.x, v.pos.y});
            v.pos = ToIm(p);
        }
    }

    void DrawImage(const Image& image, Color colour, float alpha)
    {
        std::shared_ptr<render::Texture> texture = render::Resources::LoadTexture(image.sprite);
        Vector2 min = topLeft_, size = size_;
        if (image.preserveAspect && texture && texture->width() > 0 && texture->height() > 0) {
            const float aspect = static_cast<float>(texture->width()) / static_cast<float>(texture->height());
            // The side that is too long is shortened and the picture centred. A square texture in
            // a 200 by 100 rectangle has aspect 1 against 2, so it becomes 100 by 100 and starts
            // 50 further right.
            const Vector2 fitted = size.x / size.y > aspect ? Vector2{size.y * aspect, size.y} : Vector2{size.x, size.x / aspect};
            min += (size - fitted) / 2.0f;
            size = fitted;
        }
        if (image.type == Image::Type::Filled && image.fillMethod == Image::FillMethod::Radial360) {
            DrawRadial(image, texture, min, size, colour, alpha);
            return;
        }
        engine::Rect uv{0.0f, 0.0f, 1.0f, 1.0f};
        if (image.type == Image::Type::Filled) {
            const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
            if (image.fillMethod == Image::FillMethod::Horizontal) {
                // Position and uv are cut by the same share, so the picture is revealed in place
                // and not squeezed. Filling a 200 wide image from the right to 0.25 moves its left
                // edge by 150 and shows u from 0.75 to 1.
                if (image.fillOrigin == 1) {
                    min.x += size.x * (1.0f - fill);
                    uv.x = 1.0f - fill;
                }
                size.x *= fill;
                uv.width = fill;
            } else {
                // The frame's y runs down while v runs up. Filling from the bottom therefore moves
                // the top edge down and keeps v from 0, whereas filling from the top keeps the
                // edge and starts v at 1 - fill.
                if (image.fillOrigin != 1) {
                    min.y += size.y * (1.0f - fill);
                } else {
                    uv.y = 1.0f - fill;
                }
                size.y *= fill;
                uv.height = fill;
            }
        }
        // DrawTexture adds topLeft_ itself, so it is taken off here to avoid counting it twice.
        DrawTexture(texture, uv, min - topLeft_, size, colour, alpha);
    }

    // A texture (or, without one, the colour) over a part of the rectangle; uv with v up.
    void DrawTexture(const std::shared_ptr<render::Texture>& texture, const engine::Rect& uv, Vector2 at, Vector2 size,
                     Color colour, float alpha)
    {
        const Vector2 min = topLeft_ + at;
        const ImU32 col = ToImColor(colour, alpha);
        void* id = texture && textureId_ ? textureId_(texture) : nullptr;
        if (!id) {
            list_.AddRectFilled(At(min), At(min + size), col);
            return;
        }
        // The upper left corner gets the largest v, because v runs up and the frame's y runs down.
        list_.AddImage(id, At(min), At(min + size), ImVec2(uv.xMin(), uv.yMax()), ImVec2(uv.xMax(), uv.yMin()), col);
    }

    // Draws the filled sector as a fan of triangles from the centre to points on the rectangle's
    // edge. A fill of 0.25 from the top, clockwise, runs from -90 to 0 degrees in 16 steps, which
    // takes 18 vertices and 48 indices.
    void DrawRadial(const Image& image, const std::shared_ptr<render::Texture>& texture, Vector2 min, Vector2 size,
                    Color colour, float alpha)
    {
        const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
        if (fill <= 0.0f) return;
        const Vector2 centre = min + size / 2.0f;
        // Origin angles in the drawing frame (y down): bottom, right, top, left.
        const float starts[] = {90.0f, 0.0f, -90.0f, 180.0f};
        const float start = starts[std::clamp(image.fillOrigin, 0, 3)] * 3.14159265f / 180.0f;
        // With y down, a growing angle turns clockwise on the screen. The sweep is subtracted
        // below, so clockwise needs the negative sign.
        const float sweep = fill * 2.0f * 3.14159265f * (image.fillClockwise ? -1.0f : 1.0f);
        const int steps = std::max(4, static_cast<int>(64.0f * fill));
        void* id = texture && textureId_ ? textureId_(texture) : nullptr;
        const ImVec2 white = fonts::Atlas().TexUvWhitePixel;
        if (id) list_.PushTextureID(id);
        const ImU32 col = ToImColor(colour, alpha);
        // The reserved counts must match what is written below: the centre plus steps + 1 edge
        // points, and three indices for each step.
        list_.PrimReserve(steps * 3, steps + 2);
        const auto vertex = [&](Vector2 p) {
            const ImVec2 uv = id ? ImVec2((p.x - min.x) / size.x, (p.y - min.y) / size.y) : white;
            list_.PrimWriteVtx(At(p), uv, col);
        };
        // Must be read after PrimReserve, which may start a new vertex range, and before the first
        // vertex is written, which advances the counter.
        const ImDrawIdx first = static_cast<ImDrawIdx>(list_._VtxCurrentIdx);
        vertex(centre);
        for (int i = 0; i <= steps; ++i) {
            const float angle = start - sweep * static_cast<float>(i) / static_cast<float>(steps);
            const Vector2 dir{std::cos(angle), std::sin(angle)};
            // Out from the centre to the rectangle's edge.
            const float tx = std::abs(dir.x) > 1e-6f ? (size.x / 2.0f) / std::abs(dir.x) : 1e9f;
            const float ty = std::abs(dir.y) > 1e-6f ? (size.y / 2.0f) / std::abs(dir.y) : 1e9f;
            // The nearer side is where the ray leaves the rectangle. In a 100 by 100 square, 45
            // degrees gives 50 / 0.707 = 70.7 on both axes, which is the corner; along an axis the
            // 1e9 value loses to the real distance.
            vertex(centre + dir * std::min(tx, ty));
        }
        for (int i = 0; i < steps; ++i) {
            list_.PrimWriteIdx(first);
            list_.PrimWriteIdx(static_cast<ImDrawIdx>(first + 1 + i));
            list_.PrimWriteIdx(static_cast<ImDrawIdx>(first + 2 + i));
        }
        if (id) list_.PopTextureID();
    }

    // Lays the text out in canvas units and scales each run to pixels, choosing the font by its
    // final pixel size. The caret is handled outside the empty-text test, so an empty focused
    // field still shows one.
    void DrawText(const Text& text, Color colour, float alpha, const InputField* field)
    {
        if (!text.text.empty()) {
            const LaidOutText layout = LayOut(text, colour);
            for (const TextRun& run : layout.runs) {
                if (run.text.find_first_not_of(' ') == std::string::npos) continue;
                const float pixelSize = run.style.size * scale_;
                ImFont* font = fonts::Pick(run.style.font, run.style.bold, pixelSize);
                const Vector2 at = topLeft_ + Vector2{run.x, run.y} * scale_;
                const int before = list_.VtxBuffer.Size;
                // The glyphs' own atlas, whatever the context draws its windows from.
                list_.PushTextureID(font->ContainerAtlas->TexID);
                list_.AddText(font, pixelSize, At(at), ToImColor(run.style.color, alpha), run.text.c_str(),
                              run.text.c_str() + run.text.size());
                list_.PopTextureID();
                // The text's own slant and that of italics add up. For 20 pixel glyphs the
                // baseline lies 16 below the top, so a slant of 0.2 moves the top 3.2 to the
                // right, while parts under the baseline move left. This happens before Place, so
                // turned text leans along its own axes.
                const float shear = text.shear + (run.style.italic ? Text::ITALIC_SHEAR : 0.0f);
                if (shear != 0.0f) {
                    // The glyphs lean: each vertex moves right by its height over the baseline.
                    const float baseline = At(at).y + pixelSize * 0.8f;
                    for (int i = before; i < list_.VtxBuffer.Size; ++i) {
                        list_.VtxBuffer[i].pos.x += shear * (baseline - list_.VtxBuffer[i].pos.y);
                    }
                }
            }
        }
        if (field && field->isFocused()) DrawCaret(text, *field, alpha);
    }

    void DrawCaret(const Text& text, const InputField& field, float alpha)
    {
        // Solid for a moment after each change of the caret, then blinking.
        const float now = engine::Time::unscaledTime();
        // Visible for the first 0.55 of each second of unscaled time: shown at 12.3 s, hidden at
        // 12.7 s.
        if (std::fmod(now, 1.0f) > 0.55f) return;
        TextStyle style;
        style.font = text.font;
        style.bold = text.bold;
        style.size = text.fontSize;
        const std::string shown = field.DisplayText();
        const std::string before = utf8::Prefix(shown, static_cast<std::size_t>(field.caretPosition()));
        // The caret is measured on the string the field displays, in canvas units, following the
        // text's alignment. Centred in a width of 200, a string 80 wide starts at 60, and a caret
        // after the first 30 of it stands at 90.
        const float full = fonts::Measure(style, shown);
        float x = 0.0f;
        const float width = size_.x / scale_;
        if (text.alignment == Text::Alignment::Center) x = (width - full) / 2.0f;
        if (text.alignment == Text::Alignment::Right) x = width - full;
        x += fonts::Measure(style, before);
        const float height = text.fontSize * 1.1f;
        const float y = (size_.y / scale_ - height) / 2.0f;
        const Vector2 top = topLeft_ + Vector2{x, y} * scale_;
        // The width grows with the scale but does not fall below 2, so the caret stays visible on
        // small canvases.
        list_.AddRectFilled(At(top), At(top + Vector2{std::max(2.0f, scale_ * 2.0f), height * scale_}),
                            ToImColor(text.color, alpha));
    }

    void DrawFocus(float alpha)
    {
        const Theme& theme = CurrentTheme();
        // The negative inset pushes the rectangle outwards by half the line width. ImGui centres a
        // stroke on its path, so the outline lies around the widget and hardly covers it: a width
        // of 4 at scale 1 moves each side out by 2.
        const float inset = -theme.focusWidth * scale_ * 0.5f;
        const Vector2 grow{inset, inset};
        list_.AddRect(At(topLeft_ + grow), At(topLeft_ + size_ - grow), ToImColor(theme.focus, alpha), 0.0f, 0,
                      theme.focusWidth * scale_);
    }

    ImDrawList& list_;
    const TextureIdFor& textureId_;
    // Nothing is added, removed or moved while the widgets are drawn.
    WidgetLookups lookups_;
    Affine2 flip_;
    // This and the fields below describe the graphic being drawn; Draw sets them before calling a
    // helper that reads them.
    Affine2 frame_;
    bool aligned_ = true;
    float scale_ = 1.0f;
    Vector2 topLeft_;
    Vector2 size_;
};

} // namespace

void DrawWidgets(ImDrawList& drawList, const TextureIdFor& textureId)
{
    // Must come first: the Painter remembers each rectangle's placement, so a layout that moved
    // during the pass would leave graphics at stale places.
    RebuildLayouts();
    const FrameFacts facts = Gather();
    Painter painter(drawList, textureId);
    for (Graphic* graphic : GraphicsInDrawOrder()) painter.Draw(*graphic, facts);
}

ImGuiWidgetPass::ImGuiWidgetPass(render::ImGuiLayer& layer) : layer_(layer)
{
    // The callback captures this, so the pass must stay at the same address for as long as the
    // system is registered.
    system_ = engine::Engine::AddSystem(
        engine::FramePhase::Render,
        [this] {
            // NewFrame and GetBackgroundDrawList work on the current context, so it is set first.
            // Widgets must be drawn between NewFrame and Render, and the background list puts them
            // behind ImGui's own windows.
            ImGui::SetCurrentContext(layer_.context());
            layer_.NewFrame(engine::Time::unscaledDeltaTime());
            const TextureIdFor textureId = [this](const std::shared_ptr<render::Texture>& texture) {
                return layer_.TextureId(texture);
            };
            DrawWidgets(*ImGui::GetBackgroundDrawList(), textureId);
            layer_.Render();
        },
        render::RenderSystem::UiOrder);
}

} // namespace ui
