#pragma once

#include "controls/ScreenImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <vector>

namespace qvtolm
{

// The front panel's look and feel. Every knob and button part is rendered procedurally at the
// control's size into cached images, only when that size changes. Each knob and button state is
// composed from them once, and kept at the pixel size it lands on, so painting is one blit.
// Message thread only.
class PanelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // A knob's width and ring width at scale 1; every other length of the knob follows them.
    struct KnobProportions
    {
        float designWidth = 117.0f;
        float ringWidth = 27.0f;
    };

    PanelLookAndFeel();
    explicit PanelLookAndFeel (KnobProportions proportions);
    ~PanelLookAndFeel() override;

    // Geometry and images of the knobs; nothing happens for the current width.
    void setKnobSize (int width);
    // The four button-part images for parts of size x size; nothing happens for the current size.
    virtual void renderButtonImages (int size);
    virtual void renderKnobBody();
    virtual void renderCapReflections();
    virtual void renderKnobShadow();
    virtual void renderCapImages();

    // Per-knob cap state. Indices never returned by registerKnob are ignored.
    int registerKnob();
    void storeCapStartPhase (int knob);
    void updateCapAngle (float dragDelta, int knob);
    int getNumKnobs() const { return capPhases.size(); }
    float getCapPhase (int knob) const;
    float getCapAngle (int knob) const;

    // Where drawRotarySlider puts the pointer light: one of 17 dots over the rotary range.
    static int getPointerStep (float sliderPos);
    static float getPointerAngle (float sliderPos, float rotaryStartAngle, float rotaryEndAngle);

    struct ButtonPartLayout
    {
        juce::Point<float> shadow, face;
    };
    // Offsets of the shadow and the face images of a button part, up or pressed.
    ButtonPartLayout getButtonPartLayout (bool isButtonDown) const;

    // Geometry and images, read by the derived look and feel and by tests.
    float getScale() const { return scale; }
    float getKnobCentre() const { return knobCentre; }
    float getCapDiameter() const { return capDiameter; }
    float getCapRadius() const { return capRadius; }
    float getRingWidth() const { return ringWidth; }
    float getCapRimWidth() const { return capRimWidth; }
    int getKnobWidth() const { return knobWidth; }
    const juce::Font& getLabelFontForKnobs() const { return labelFont; }
    const juce::Font& getRegularFont() const { return regularFont; }
    const juce::Font& getBoldFont() const { return boldFont; }

    const juce::Image& getBodyImage() const { return bodyImage; }
    const juce::Image& getShadowImage() const { return shadowImage; }
    const juce::Image& getReflectionsImage() const { return reflectionsImage; }
    const juce::Image& getCapTextureImage() const { return capTextureImage; }
    const juce::Image& getCapRimImage() const { return capRimImage; }
    const juce::Image& getPointerLightImage() const { return pointerLightImage; }

    const juce::Image& getButtonFaceImage() const { return buttonFaceImage; }
    const juce::Image& getButtonGlowImage() const { return buttonGlowImage; }
    const juce::Image& getButtonShadowImage() const { return buttonShadowImage; }
    const juce::Image& getButtonDimImage() const { return buttonDimImage; }
    float getFaceOffset() const { return faceOffset; }
    float getButtonSize() const { return buttonSize; }
    float getShadowOffset() const { return shadowOffset; }

    // juce::LookAndFeel_V4
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool isMouseOverButton, bool isButtonDown) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isMouseOverButton, bool isButtonDown) override;
    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void drawLabel (juce::Graphics& g, juce::Label& label) override;
    juce::Font getLabelFont (juce::Label& label) override;
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

protected:
    // A new cleared ARGB image, or a null one for sizes under a pixel. The old image's pixels
    // are cleared first, as every renderer replaces what it owns.
    static juce::Image replaceImage (juce::Image& old, int width, int height);
    void drawButtonPart (juce::Graphics& g, bool isButtonDown);

    // What a composed picture is made of: its source images and the values it was drawn with.
    // Fixed sizes, so checking a cached picture on every paint allocates nothing.
    using PictureLayers = std::array<juce::Image, 4>;
    using PictureKey = std::array<float, 8>;

    // One composed picture: what it was made of, and the picture at its own size and on screen.
    struct Picture
    {
        PictureLayers layers;
        PictureKey key{};
        juce::Image image;
        ScreenImage::Cache screen;

        bool isFor (const PictureLayers& l, const PictureKey& k) const { return image.isValid() && layers == l && key == k; }
    };

    // Paints `picture` at `size` x `size`, composing it through `compose` first when its layers
    // or its key changed.
    template <typename Compose>
    static void paintPicture (juce::Graphics& g, Picture& picture, int size, const PictureLayers& layers,
                              const PictureKey& key, Compose&& compose)
    {
        if (size < 1)
            return;
        if (!picture.isFor (layers, key) || picture.image.getWidth() != size)
        {
            picture.image = juce::Image (juce::Image::ARGB, size, size, true);
            picture.layers = layers;
            picture.key = key;
            juce::Graphics pg (picture.image);
            compose (pg);
        }
        picture.screen.paintImage (g, picture.image);
    }
    // The picture slot of a registered knob.
    Picture& knobPicture (int knob);
    // Body, shadow and rim, which never turn, composed once per size.
    const juce::Image& knobBase();

    // The fixed base and the layers that turn or move, resized once to one pixel scale, so that
    // a knob turned on screen is composed at the size it lands on.
    struct ScreenLayers
    {
        float scale = 0.0f;
        PictureLayers from;
        juce::Image base, texture, reflections, light;
    };
    const ScreenLayers& knobLayersAt (float pixelScale);
    // Starts a knob's picture over when what it is made of changed: an image at the layers' size
    // holding the base, the cap texture turned to `capAngle` and the fixed reflections. False when
    // the picture still holds; the caller then adds its own moving layers.
    bool restartKnobPicture (Picture& picture, const ScreenLayers& layers, const PictureLayers& madeOf,
                             const PictureKey& key, float capAngle, float pixelScale) const;

    const KnobProportions knobProportions;
    float scale = 1.0f;
    float knobCentre = 0.0f;
    float capDiameter = 0.0f;
    float capRadius = 0.0f;
    float ringWidth = 0.0f;
    float capRimWidth = 0.0f;
    int knobWidth = 0;
    juce::Image bodyImage;
    juce::Image shadowImage;
    juce::Image reflectionsImage;
    juce::Image capTextureImage;
    juce::Image capRimImage;
    juce::Image pointerLightImage;
    juce::OwnedArray<std::atomic<float>> capStartPhases;
    juce::Array<float> capPhases;
    juce::Array<float> capAngles;
    juce::Font regularFont;
    juce::Font boldFont;
    juce::Font labelFont;
    juce::Colour labelFillColour{0xffe8e8e8};
    juce::Colour labelOutlineColour{0xff181419};
    juce::Colour labelTextColour{0xff181419};
    juce::Image buttonFaceImage;
    juce::Image buttonGlowImage;
    juce::Image buttonShadowImage;
    juce::Image buttonDimImage;
    float faceOffset = 0.0f;
    float buttonSize = 2.0f;
    float buttonHalfSize = 1.0f;
    float shadowOffset = 0.0f;

    std::vector<std::unique_ptr<Picture>> knobPictures;
    Picture knobBasePicture;
    ScreenLayers screenLayers;
    Picture buttonPictures[2]; // up, down

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelLookAndFeel)
};

} // namespace qvtolm
