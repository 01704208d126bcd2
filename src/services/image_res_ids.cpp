/*
 * Fills the picture-id tables: card faces by slot 16*suit+rank, and the other tables as runs of
 * ids from fixed bases. Only the card faces and the buttons differ between the large set and the
 * small set.
 */
#include "services/image_res_ids.h"

namespace qintar {

ImageResIdTables InitImageResIds(double screenScaleX) {
    const bool large = screenScaleX == 1.0;
    ImageResIdTables t;

    for (int s = 0; s < 4; ++s) {
        for (int r = 3; r <= 15; ++r) {
            int id = 16 * s + r;
            // The small set packs each suit into 13 ids, with ranks 14 and 15 first. For suit 1,
            // rank 14 gives 314, rank 15 gives 315 and rank 3 gives 316.
            if (!large) id = r <= 13 ? 300 + 13 * s + r : (r == 14 ? 301 + 13 * s : 302 + 13 * s);
            t.CardFaceResIds[16 * s + r] = id;
        }
    }
    // Slots 16 to 18 lie outside the loop's ranks 3 to 15. Slots 0-2, 32-34 and 48-50 stay 0.
    t.CardFaceResIds[16] = large ? 16 : 353;
    t.CardFaceResIds[17] = large ? 17 : 354;
    t.CardFaceResIds[18] = 18;

    t.PortraitResIds = {18, 19};

    // The first two buttons keep 150 and 151 in the small set. From the third on, the small set
    // uses 281+i, so button 2 is 283.
    for (int i = 0; i < 20; ++i) t.AnNiuResIds[i] = (large || i < 2) ? 150 + i : 281 + i;
    for (int i = 0; i < 8; ++i) t.DialogButtonResIds[i] = 170 + i;
    for (int i = 0; i < 15; ++i) t.OperationResIds[i] = 178 + i;

    t.SpeakResIds[1] = 232;
    t.SpeakResIds[2] = 239;
    t.SpeakResIds[3] = 238;
    t.SpeakResIds[4] = 238;
    t.SpeakResIds[5] = 219;
    t.SpeakResIds[6] = 223;
    t.SpeakResIds[7] = 227;
    t.SpeakResIds[8] = 227;

    for (int i = 0; i < 20; ++i) t.AvatarResIds[i] = 240 + i;
    for (int i = 0; i < 4; ++i) t.ReadyMarkResIds[i] = 280 + i;
    t.DecisionResIds = {526, 527, 528, 529, 532, 530, 531};
    for (int i = 0; i < 13; ++i) t.ImCmdResIds[i] = 850 + i;
    for (int i = 0; i < 6; ++i) t.VideoFormResIds[i] = 870 + i;
    return t;
}

}  // namespace qintar
