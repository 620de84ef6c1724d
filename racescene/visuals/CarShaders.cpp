#include "racescene/visuals/CarShaders.h"

#include "platform/render/Renderer.h"

#include <string>

namespace carshaders {

namespace {

// Shared by both skin shaders. A part's texture coordinate is (16 x cell + u, v), with (u, v)
// its face's own coordinate, clamped into the cell so a long side stretches the cell's edge
// pixels instead of the whole picture. The vertex alpha tells the car's halves apart (0 the
// left, 1 the right), which the red and green mud amounts cover; blue covers everything.
const std::string kSkinCommon = R"(
uniform sampler2D _MainTex;
uniform float _redValue;
uniform float _greenValue;
uniform float _blueValue;
uniform sampler2D _MudNoise;
const float INSET = 1.5 / 16.0;
vec2 atlasUv(vec2 uv)
{
    float cell = floor((uv.x + 8.0) / 16.0);
    vec2 local = clamp(vec2(uv.x - 16.0 * cell, uv.y), 0.0, 1.0);
    local = mix(vec2(INSET), vec2(1.0 - INSET), local);
    float column = mod(cell, 4.0);
    float row = floor(cell / 4.0);
    return vec2((column + local.x) / 4.0, 1.0 - (row + 1.0 - local.y) / 2.0);
}
vec3 withMud(vec3 paint)
{
    float amount = max(mix(_redValue, _greenValue, step(0.5, v_color.a)), _blueValue);
    if (amount <= 0.0) return paint;
    // The blotches of a tiling noise picture, filling in as the amount grows; the mud is darker
    // where it lies thick.
    float noise = texture(_MudNoise, v_uv * vec2(0.37, 0.61)).r;
    float cover = clamp((amount * 1.25 - noise) * 5.0, 0.0, 1.0);
    vec3 mud = vec3(0.34, 0.24, 0.15) * (1.1 - 0.4 * cover);
    return mix(paint, mud, cover * 0.92);
}
vec4 shade(vec3 paint)
{
    vec3 n = gl_FrontFacing ? v_normal : -v_normal;
    return vec4(applyFog(withMud(paint) * lighting(n), v_distance), 1.0);
}
)";

const std::string kDirt = kSkinCommon + R"(
void main()
{
    fragColor = shade(texture(_MainTex, atlasUv(v_uv)).rgb);
}
)";

// The mask's level in a channel picks the part's colour: 85 the first, 170 the second, 255 the third.
const std::string kDirtWithCustomSkin = kSkinCommon + R"(
uniform sampler2D _CustomSkinMask;
uniform vec4 _RedMask1;
uniform vec4 _RedMask2;
uniform vec4 _RedMask3;
uniform vec4 _GreenMask1;
uniform vec4 _GreenMask2;
uniform vec4 _GreenMask3;
uniform vec4 _BlueMask1;
uniform vec4 _BlueMask2;
vec3 pick(float level, vec3 one, vec3 two, vec3 three)
{
    float slot = floor(level * 3.0 + 0.5);
    return slot >= 3.0 ? three : (slot >= 2.0 ? two : one);
}
void main()
{
    vec2 uv = atlasUv(v_uv);
    vec3 mask = texture(_CustomSkinMask, uv).rgb;
    vec3 colour = vec3(1.0);
    if (mask.r > 0.15) {
        colour = pick(mask.r, _RedMask1.rgb, _RedMask2.rgb, _RedMask3.rgb);
    } else if (mask.g > 0.15) {
        colour = pick(mask.g, _GreenMask1.rgb, _GreenMask2.rgb, _GreenMask3.rgb);
    } else if (mask.b > 0.15) {
        colour = pick(mask.b, _BlueMask1.rgb, _BlueMask2.rgb, _BlueMask2.rgb);
    }
    fragColor = shade(colour * texture(_MainTex, uv).rgb);
}
)";

// The number font: red is a digit's face, green its outline, neither the plate behind it.
const std::string kCarNumber = R"(
uniform sampler2D _MainTex;
uniform vec4 _FaceColor;
uniform vec4 _OutlineColor;
void main()
{
    vec4 glyph = texture(_MainTex, v_uv);
    if (glyph.r < 0.5 && glyph.g < 0.5) discard;
    vec3 colour = glyph.r >= 0.5 ? _FaceColor.rgb : _OutlineColor.rgb;
    vec3 n = gl_FrontFacing ? v_normal : -v_normal;
    fragColor = vec4(applyFog(colour * lighting(n), v_distance), 1.0);
}
)";

} // namespace

bool Define(render::Renderer& renderer)
{
    bool ok = renderer.DefineShader(Dirt, kDirt);
    ok = renderer.DefineShader(DirtWithCustomSkin, kDirtWithCustomSkin) && ok;
    ok = renderer.DefineShader(CarNumber, kCarNumber) && ok;
    return ok;
}

} // namespace carshaders
