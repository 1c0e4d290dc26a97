#pragma once

#include "core/canvas/canvas.h"
#include "core/foundation/id.h"

namespace iw::test {

// Four cards p, q, r, s; lines p-q, r-p, q-r, s-p (p has three lines, at
// indices 0, 1 and 3).
struct CanvasBoard
{
    core::foundation::ContentId p = core::foundation::ContentId::create();
    core::foundation::ContentId q = core::foundation::ContentId::create();
    core::foundation::ContentId r = core::foundation::ContentId::create();
    core::foundation::ContentId s = core::foundation::ContentId::create();
    core::foundation::ContentId loose = core::foundation::ContentId::create(); // an object without a card
    core::canvas::Canvas canvas { core::foundation::ContentId::create(), QStringLiteral("Suspects") };

    CanvasBoard()
    {
        canvas.setCard(p, 10, 20);
        canvas.setCard(q, 30, 40);
        canvas.setCard(r, 50, 60);
        canvas.setCard(s, 70, 80);
        canvas.addConnection(p, q);
        canvas.addConnection(r, p);
        canvas.addConnection(q, r);
        canvas.addConnection(s, p);
    }
};

} // namespace iw::test
