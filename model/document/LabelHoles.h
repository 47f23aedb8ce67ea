// How large a label's hole may be.
#pragma once

// The largest hole a disc (or card) whose smaller extent is `outer` inches keeps: a ring of
// kMinLabelLength across is left around it, so the hole stays smaller than the label.
// ClampLabelDimensions keeps the disc's and the card's holes to it.
double MaxHoleDiameter(double outer);
