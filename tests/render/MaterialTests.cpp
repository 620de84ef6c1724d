/*
 * Checks the data that drawing starts from: material properties stored by name, render target
 * textures, and the matrices a camera view produces. Nothing is drawn; values are set and read
 * back, and points are sent through the matrices by hand.
 */
#include "platform/render/Material.h"

#include "platform/render/Frame.h"

#include <gtest/gtest.h>

using engine::Color;
using engine::Quaternion;
using engine::Vector3;
using engine::Vector4;
using render::Material;

TEST(Material, KeepsNamedPropertiesOfEachKind)
{
    Material material(render::shaders::Lit, "Car_Preset");
    EXPECT_EQ(material.shader(), "Lit");
    // A property that was never set comes back as an empty optional, not as a default colour.
    EXPECT_FALSE(material.GetColor("_RedMask1").has_value());
    material.SetColor("_RedMask1", Color::red);
    material.SetFloat("_redValue", 0.25f);
    // Setting a name again replaces its value, so 0.5 is expected below.
    material.SetFloat("_redValue", 0.5f);
    auto skin = render::Texture::FromImage(render::Image(4, 4, Color::blue));
    material.SetMainTexture(skin);

    EXPECT_EQ(material.GetColor("_RedMask1"), Color::red);
    EXPECT_EQ(material.GetFloat("_redValue"), 0.5f);
    EXPECT_EQ(material.mainTexture(), skin);
    EXPECT_TRUE(material.HasProperty("_MainTex"));
    // No colour was set, so this is the default, and _RedMask1 has not leaked into it.
    EXPECT_EQ(material.color(), Color::white);

    // Switching shader keeps the values, so switching back restores the look.
    material.SetShader(render::shaders::Outline);
    material.SetFloat("_Outline", 0.002f);
    material.SetShader(render::shaders::Lit);
    EXPECT_EQ(material.GetColor("_RedMask1"), Color::red);
    EXPECT_EQ(material.GetFloat("_Outline"), 0.002f);
}

TEST(Texture, RenderTargetsHaveASizeButNoPixels)
{
    auto target = render::Texture::RenderTarget(256, 128, "Showroom");
    EXPECT_TRUE(target->isRenderTarget());
    EXPECT_EQ(target->width(), 256);
    EXPECT_EQ(target->height(), 128);
    EXPECT_TRUE(target->image().empty());
    // The revision is how a holder of the texture can tell that its size changed.
    const auto revision = target->revision();
    target->Resize(512, 256);
    EXPECT_GT(target->revision(), revision);
}

TEST(CameraView, LooksAlongItsForwardAxisInALeftHandedWorld)
{
    render::CameraView camera;
    camera.position = {0, 0, -10};
    camera.fieldOfView = 60.0f;
    // The matrices apply from right to left: world to camera first, then projection.
    const engine::Matrix4x4 clip = camera.Projection(16.0f / 9.0f) * camera.WorldToCamera();
    auto ndc = [&](Vector3 p) {
        // The divide by w turns clip coordinates into normalized ones, where 0 is the middle of
        // the view.
        Vector4 c = clip * Vector4(p.x, p.y, p.z, 1.0f);
        return Vector3(c.x / c.w, c.y / c.w, c.z / c.w);
    };
    // The origin is straight ahead, +x to the right, +y up.
    EXPECT_NEAR(ndc(Vector3::zero).x, 0.0f, 1e-5f);
    EXPECT_NEAR(ndc(Vector3::zero).y, 0.0f, 1e-5f);
    EXPECT_GT(ndc({1, 0, 0}).x, 0.0f);
    EXPECT_GT(ndc({0, 1, 0}).y, 0.0f);
    // Nearer points have smaller depth; a point behind the camera is not in front of it.
    EXPECT_LT(ndc({0, 0, -5}).z, ndc({0, 0, 5}).z);
    // Tested on w before any divide, since dividing by a negative w would mirror the point back
    // into view.
    Vector4 behind = clip * Vector4(0, 0, -20, 1);
    EXPECT_LT(behind.w, 0.0f);

    // Turned 90 degrees about y the camera looks along +x.
    camera.position = Vector3::zero;
    camera.rotation = Quaternion::Euler(0, 90, 0);
    const engine::Matrix4x4 turned = camera.Projection(1.0f) * camera.WorldToCamera();
    // Ten units along +x is now straight ahead, so it lands in the middle with a positive w.
    Vector4 ahead = turned * Vector4(10, 0, 0, 1);
    EXPECT_NEAR(ahead.x / ahead.w, 0.0f, 1e-5f);
    EXPECT_GT(ahead.w, 0.0f);
    // Its right is then world -z.
    Vector4 right = turned * Vector4(10, 0, -1, 1);
    EXPECT_GT(right.x / right.w, 0.0f);
}
