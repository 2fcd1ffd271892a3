/*
 * Paints a fighter segment by segment, placing each just before it is filled, so later ones cover
 * earlier.
 */
#include "fighter/fighter.h"

Rgb CFighter::BodyColour() const
{
    if (FacesLeft())
        return m_moving ? kBodyLeftMoving : kBodyLeftIdle;
    return m_moving ? kBodyRightMoving : kBodyRightIdle;
}

void CFighter::Draw(IFighterCanvas& canvas)
{
    const Rgb body = BodyColour();
    const bool facesLeft = FacesLeft();
    for (int32_t n = 0; n < kBodyParts; ++n) {
        const int32_t part = facesLeft ? n : kBodyParts - 1 - n;
        // Joints are recomputed from the hips, so a foot may precede its shin.
        ComputeWorldPolygon(part);
        canvas.FillPolygon(m_segments[part].MakeRegion(),
                           part == m_selectedPart ? kPickedSegment : body, kOutlinePen);
    }
}
