#include "plugins/channelstrip/dsp/CSideChainHighPass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Block runs give exactly the framework filter's sample-by-sample output, for the first-order
// design the strip uses and for any other order.
TEST(CSideChainHighPass, BlocksMatchTheSampleBySampleFilter)
{
    for (int32_t order : {1, 2, 3}) {
        CIirFilter single;
        CSideChainHighPass left;
        single.designHighPass(order, 10.0, 48000.0);
        left.designHighPass(order, 10.0, 48000.0);
        std::vector<double> in(1000), expected(1000), outL(1000);
        for (size_t i = 0; i < in.size(); ++i) {
            in[i] = 0.3 + std::sin(0.01 * static_cast<double>(i));
            expected[i] = single.process(in[i]);
        }
        left.processBlock(in.data(), outL.data(), 300);
        left.processBlock(in.data() + 300, outL.data() + 300, 700);
        CSideChainHighPass pairedL;
        CSideChainHighPass pairedR;
        pairedL.designHighPass(order, 10.0, 48000.0);
        pairedR.designHighPass(order, 10.0, 48000.0);
        std::vector<double> pairL(1000), pairR(1000);
        CSideChainHighPass::processPair(pairedL, pairedR, in.data(), in.data(), pairL.data(), pairR.data(),
                                        1000);
        EXPECT_EQ(outL, expected) << order;
        EXPECT_EQ(pairL, expected) << order;
        EXPECT_EQ(pairR, expected) << order;
    }
}

} // namespace
