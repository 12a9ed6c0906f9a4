#include "editor/MainView.h"

#include "controls/TolmEqNoise.h"

using namespace juce;

MainView::MainView (QvParamsManager& modelToUse, TolmEq_LAF& lookAndFeelToUse)
    : model (modelToUse)
    , lookAndFeel (lookAndFeelToUse)
{
    setOpaque (true);
}

MainView::~MainView() = default;

Image MainView::renderBackground (int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};

    Image image (Image::ARGB, width, height, false);
    {
        const Image::BitmapData pixels (image, Image::BitmapData::writeOnly);
        for (int y = 0; y < height; ++y)
        {
            auto* line = reinterpret_cast<PixelARGB*> (pixels.getLinePointer (y));
            for (int x = 0; x < width; ++x)
            {
                const auto grey = (uint8) (TolmEqNoise::next() % 10 + 26);
                line[x].setARGB (255, grey, grey, grey);
            }
        }
    }

    Graphics g (image);
    ColourGradient gradient (Colours::white.withAlpha ((uint8) 6), 0.0f, 0.0f,
                             Colours::white.withAlpha ((uint8) 6), 0.0f, (float) height, false);
    gradient.addColour (0.5, Colour (0x00ffffffu));
    g.setGradientFill (gradient);
    g.fillRect (image.getBounds());
    return image;
}

void MainView::paint (Graphics& g)
{
    g.drawImageAt (backgroundImage, 0, 0);
}

void MainView::resized()
{
    backgroundImage = renderBackground (getWidth(), getHeight());
}

int MainView::getParamIndexForChild (Component*) const
{
    return -1;
}
