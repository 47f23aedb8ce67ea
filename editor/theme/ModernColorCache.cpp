/*
 * Computes the palette of a dark or light theme once, in the constructor, from six base colours
 * per kind and a few system colours. Menu, toolbar and panel backgrounds come first, because many
 * of the text, frame and line colours after them are adjusted against those backgrounds. The
 * results lie in one array indexed by colour slot, which SilhouetteColor reads again for the light
 * kind.
 */
#include "editor/theme/ModernColorCache.h"

#include "editor/theme/ThemeColors.h"

namespace {

constexpr TColor Rgb(uint32_t rrggbb)
{
    // 0x3B3D3F splits into red 0x3B, green 0x3D and blue 0x3F.
    return RGBColor((rrggbb >> 16) & 0xFF, (rrggbb >> 8) & 0xFF, rrggbb & 0xFF);
}

constexpr TColor DarkBase[6] = {Rgb(0x1C1D1E), Rgb(0x3B3D3F), Rgb(0x4C5054),
                                Rgb(0x606468), Rgb(0x9BA0A5), Rgb(0xE2E6EA)};
constexpr TColor LightBase[6] = {Rgb(0xFFFFFF), Rgb(0xB3D6EF), Rgb(0xD1EBFF),
                                 Rgb(0x6389A8), Rgb(0x557791), Rgb(0x000000)};

} // namespace

TColor ModernBaseColor(TModernKind kind, int index)
{
    // Indexes count from 1, so 1 reads the first array entry and 6 the last; 0 or 7 gives clNone
    // instead of reading outside the array.
    if (index < 1 || index > 6)
        return clNone;
    return kind == TModernKind::Dark ? DarkBase[index - 1] : LightBase[index - 1];
}

TModernColorCache::TModernColorCache(TModernKind kind) : m_kind(kind)
{
    const bool dark = kind == TModernKind::Dark;
    const TColor b1 = Base(1), b2 = Base(2), b3 = Base(3), b4 = Base(4), b5 = Base(5), b6 = Base(6);
    const TColor window = ColorToRGB(clWindow);
    const TColor gray = Blend(ColorToRGB(clGrayText), window, 70);
    const TColor s = Blend(b4, Rgb(0x707070), 150);
    auto &c = m_colors;
    // A slot not assigned below stays clNone.
    c.fill(clNone);

    m_gripA = m_gripB = b6;
    m_gripSpare = Mix(b4, b3, 64);

    c[tcMenubar] = dark ? b3 : b4;
    c[tcToolbar] = dark ? b3 : Rgb(0xF5F5F5);
    c[tcDockPanel] = dark ? b3 : Rgb(0xFFFFFF);
    c[tcPopup] = dark ? b4 : Rgb(0xF5F5F5);
    c[tcPanelFrameLine] = dark ? Contrast(c[tcDockPanel], c[tcDockPanel], 100) : Contrast(clWhite, clWhite, 100);
    // Read only once the slots are filled: taken earlier, both would be clNone and the contrasts
    // below would be measured against no colour.
    const TColor toolbar = c[tcToolbar];
    const TColor dockPanel = c[tcDockPanel];

    const TColor floatBorder = Contrast(Blend(b1, b4, 15), toolbar, 100);
    const TColor inactiveCaption = Contrast(s, b1, 150);
    // The first flag alone chooses the border. With the second flag off, the close fill is b1 and
    // the caption text is inactiveCaption, whatever the first flag or the kind.
    c[FloatColor(true, true, fpBorder)] = floatBorder;
    c[FloatColor(true, true, fpCloseFill)] = dark ? b1 : b4;
    c[FloatColor(true, true, fpCaptionText)] = dark ? Contrast(b4, b1, 200) : Contrast(b1, b4, 200);
    c[FloatColor(true, false, fpBorder)] = floatBorder;
    c[FloatColor(true, false, fpCloseFill)] = b1;
    c[FloatColor(true, false, fpCaptionText)] = inactiveCaption;
    c[FloatColor(false, true, fpBorder)] = b4;
    c[FloatColor(false, true, fpCloseFill)] = dark ? b1 : b4;
    c[FloatColor(false, true, fpCaptionText)] = b1;
    c[FloatColor(false, false, fpBorder)] = b4;
    c[FloatColor(false, false, fpCloseFill)] = b1;
    c[FloatColor(false, false, fpCaptionText)] = inactiveCaption;

    // Fills the three slots of one state; clNone leaves that part without a colour of its own.
    auto item = [&](TItemState state, TColor fill, TColor text, TColor frame) {
        c[ItemColor(state, ipFill)] = fill;
        c[ItemColor(state, ipText)] = text;
        c[ItemColor(state, ipFrame)] = frame;
    };
    const TColor normalText = Contrast(dark ? b1 : b6, toolbar, 150);
    item(isNormal, clNone, normalText, clNone);
    item(isDisabled, clNone, Contrast(s, toolbar, 100), clNone);
    item(isSelected, Blend(b2, b3, 50), b6, Blend(b5, b6, 50));
    item(isPushed, b5, Contrast(clWhite, b5, 100), b4);
    item(isHot, b3, Contrast(b4, b3, 180), Contrast(b3, toolbar, 100));
    item(isDisabledHot, b5, s, b5);
    const TColor selectedHotFill = dark ? b1 : b3;
    item(isSelectedHot, selectedHotFill, Contrast(b4, selectedHotFill, 180),
         dark ? Contrast(b3, toolbar, 100) : Contrast(b5, selectedHotFill, 100));
    item(isOpen, toolbar, normalText, c[tcPanelFrameLine]);

    auto panel = [&](TPanelItemState state, TColor fill, TColor text, TColor frame) {
        c[PanelItemColor(state, ipFill)] = fill;
        c[PanelItemColor(state, ipText)] = text;
        c[PanelItemColor(state, ipFrame)] = frame;
    };
    panel(psNormal, dark ? clNone : clWhite, dark ? Contrast(b1, dockPanel, 180) : b6, clNone);
    panel(psDisabled, clNone, Contrast(gray, dockPanel, 80), clNone);
    // Copies what item() stored for isHot, so this must stay after that call; moved above it, all
    // three would be clNone.
    panel(psHot, c[ItemColor(isHot, ipFill)], c[ItemColor(isHot, ipText)], c[ItemColor(isHot, ipFrame)]);
    panel(psDisabledHot, dockPanel, gray, b5);

    c[tcSplitLine] = Contrast(Blend(b4, window, 70), toolbar, 50);
    c[tcSeparatorLine] = c[tcSplitLine];
    c[tcSpare1] = Contrast(Blend(b4, window, 75), toolbar, 85);
    c[tcSpare2] = Blend(clBlack, b5, 25);
    c[tcSpare3] = Contrast(b4, b1, 30);
}

TColor TModernColorCache::SilhouetteColor() const
{
    // The dark kind mixes two base colours and uses no slot. The light kind depends on the
    // disabled text and toolbar slots, so changing either in the constructor also shifts its
    // silhouettes.
    if (m_kind == TModernKind::Dark)
        return Mix(Base(4), Base(5), 200);
    // The disabled text colour itself is as dark as the light set's outlines: a disabled
    // picture in it reads as enabled. Part of the way to the toolbar, it reads as greyed.
    return Blend(m_colors[ItemColor(isDisabled, ipText)], m_colors[tcToolbar], 65);
}
