// The colour scheme of the program's two own themes, "Modern Dark" and "Modern Light":
// six base colours and the cache of 58 colours the painting takes its colours from.
#pragma once

#include "platform/TColor.h"

#include <array>

enum class TModernKind { Dark, Light };

// Base colour 1 to 6 (6 is the text colour) of a scheme, as plain colours.
TColor ModernBaseColor(TModernKind kind, int index);

// Rows of item states; each row holds a fill, a text and a frame colour.
enum TItemState { isNormal, isDisabled, isSelected, isPushed, isHot, isDisabledHot, isSelectedHot, isOpen, isCount };
enum TPanelItemState { psNormal, psDisabled, psHot, psDisabledHot, psCount };
enum TItemPart { ipFill, ipText, ipFrame, ipCount };

enum TThemeColor {
    tcMenubar,
    tcToolbar,
    tcDockPanel,
    tcPopup,
    tcPanelFrameLine,
    // Floating frames: toolbar then panel, active then inactive, border / close-box fill / caption text.
    tcFloatFirst,
    // Panel item rows, then item rows, three parts each.
    tcPanelItemFirst = tcFloatFirst + 12,
    tcItemFirst = tcPanelItemFirst + int(psCount) * int(ipCount),
    tcSplitLine = tcItemFirst + int(isCount) * int(ipCount),
    tcSeparatorLine,
    // Computed and kept, not used by the painting.
    tcSpare1,
    tcSpare2,
    tcSpare3,
    tcCount
};
static_assert(tcCount == 58, "the cache holds 58 colours");

enum TFloatPart { fpBorder, fpCloseFill, fpCaptionText };
constexpr int FloatColor(bool toolbar, bool active, TFloatPart part)
{
    return tcFloatFirst + (toolbar ? 0 : 6) + (active ? 0 : 3) + int(part);
}
constexpr int ItemColor(TItemState state, TItemPart part)
{
    return tcItemFirst + int(state) * int(ipCount) + int(part);
}
constexpr int PanelItemColor(TPanelItemState state, TItemPart part)
{
    return tcPanelItemFirst + int(state) * int(ipCount) + int(part);
}

class TModernColorCache
{
public:
    // Fills the cache for a scheme from its base colours and the system colours
    // (window, window text and grey text, resolved through ColorToRGB).
    explicit TModernColorCache(TModernKind kind);

    TModernKind Kind() const { return m_kind; }
    TColor Base(int index) const { return ModernBaseColor(m_kind, index); }
    // A cache entry; clNone where nothing is drawn.
    TColor operator[](int entry) const { return m_colors[entry]; }

    // Grip colours: A and B are the text colour, the highlight white; the fourth is base 4
    // mixed with base 3 at 64/255 (kept, not used).
    TColor GripA() const { return m_gripA; }
    TColor GripB() const { return m_gripB; }
    TColor GripHighlight() const { return clWhite; }
    TColor GripSpare() const { return m_gripSpare; }
    // The colour of a disabled image's silhouette.
    TColor SilhouetteColor() const;

private:
    TModernKind m_kind;
    std::array<TColor, tcCount> m_colors{};
    TColor m_gripA = clBlack;
    TColor m_gripB = clBlack;
    TColor m_gripSpare = clBlack;
};
