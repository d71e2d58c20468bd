#include "plugins/reverb/reference/CEmuSReverb.h"

#include <algorithm>

namespace ReverbReference {

namespace {

constexpr uint32_t kMask = CEmuSReverb::kMemoryWords - 1;

} // namespace

CEmuSReverb::CEmuSReverb() : memory_(new double[kMemoryWords]())
{
    coefficients_ = coefficientRegisters_.data();
    shortImage_ = shortRegisters_.data();
    addresses_ = addressRegisters_.data();
}

CEmuSReverb::~CEmuSReverb() = default;

void CEmuSReverb::clear()
{
    state_.fill(0.0);
    std::fill_n(memory_.get(), kMemoryWords, 0.0);
}

double CEmuSReverb::getCoefficient(uint16_t index)
{
    return coefficientRegisters_[index < kCoefficientCount ? index : 0];
}

int32_t CEmuSReverb::getAddress(uint16_t index)
{
    return addressRegisters_[index < kAddressCount ? index : 0];
}

void CEmuSReverb::process(const double* input, double* output, int32_t frames)
{
    if (input == nullptr || output == nullptr || frames <= 0) {
        return;
    }
    // Registers are taken once per call: the parameter layer never writes them during one, and
    // local copies let the compiler keep them out of the way of the memory stores.
    const std::array<double, kCoefficientCount> c = coefficientRegisters_;
    // The network's factors of 2 and 4 folded into the coefficients: scaling by a power of two
    // is exact, so the results are bit for bit those of the formulas as written.
    std::array<double, kCoefficientCount> c2{};
    for (size_t n = 0; n < c2.size(); ++n) {
        c2[n] = 2.0 * c[n];
    }
    const double outputGainL = 4.0 * c[2];
    const double outputGainR = 4.0 * c[3];
    std::array<double, kStateWords> s = state_;
    double* const mem = memory_.get();
    uint32_t p = static_cast<uint32_t>(pos_);
    // The word of each address register at the start of a run; it moves one word down per
    // sample, so within a run in which no register's word passes the start of the memory,
    // M(A[n]) is word[n][-i] without any wrapping arithmetic.
    std::array<double*, kAddressCount> word{};

    for (int32_t frame = 0; frame < frames;) {
        int32_t run = frames - frame;
        for (size_t n = 0; n < word.size(); ++n) {
            const uint32_t index = (p + static_cast<uint32_t>(addressRegisters_[n])) & kMask;
            word[n] = mem + index;
            run = std::min(run, static_cast<int32_t>(index) + 1);
        }
        for (int32_t i = 0; i < run; ++i, ++frame) {
            const auto M = [&](size_t n) -> double { return word[n][-i]; };
            const auto W = [&](size_t n, double v) { word[n][-i] = v; };

            // 1. Input.
            const double xL = (input[2 * frame] + noise_.draw()) * c[0];
            const double xR = (input[2 * frame + 1] + noise_.draw()) * c[1];

            // 2. Left input filters.
            const double hL = c[4] * xL + c[5] * s[0] + c[6] * s[1];
            const double gL = c[7] * hL + c[8] * s[1] + c[9] * s[2];
            s[0] = xL;
            s[1] = hL;
            s[2] = gL;

            // 3. Left diffuser.
            {
                const double d1 = M(1);
                const double d2 = M(3);
                const double d3 = M(5);
                const double u1 = c2[48] * d1 + c2[46] * gL;
                const double u2 = c2[50] * u1 + c2[52] * d2;
                const double u3 = c2[57] * d3 + c2[55] * u2;
                W(0, c2[49] * d1 + c2[47] * gL);
                W(2, c2[51] * (c2[48] * d1 + c2[54] * gL) + c2[53] * d2);
                W(4, c2[58] * d3 + c2[56] * u2);
                W(36, c[121] * u3 + c[120] * gL);
            }

            // 4. Right input filters.
            const double hR = c[10] * xR + c[11] * s[3] + c[12] * s[4];
            const double gR = c[13] * hR + c[14] * s[4] + c[15] * s[5];
            s[3] = xR;
            s[4] = hR;
            s[5] = gR;

            // 5. Right diffuser.
            {
                const double d1 = M(7);
                const double d2 = M(9);
                const double d3 = M(11);
                const double u1 = c2[61] * d1 + c2[59] * gR;
                const double u2 = c2[63] * u1 + c2[65] * d2;
                const double u3 = c2[70] * d3 + c2[68] * u2;
                W(6, c2[62] * d1 + c2[60] * gR);
                W(8, c2[64] * (c2[61] * d1 + c2[67] * gR) + c2[66] * d2);
                W(10, c2[71] * d3 + c2[69] * u2);
                W(41, c[123] * u3 + c[122] * gR);
            }

            // 6. Left early taps and first tank stage.
            const double m40 = M(40);
            const double m39 = M(39);
            const double m37 = M(37);
            const double m38 = M(38);
            const double m13 = M(13);
            const double e1 = c[127] * m40 + c[126] * m39;
            const double eL = c[124] * m37 + c[125] * m38 + c[128] * e1;
            W(12, c2[75] * m13 + c2[73] * eL);
            const double pL = c2[74] * m13 + c2[72] * eL;
            const double qL = c[16] * pL + c[17] * s[6] + c[18] * s[7];
            s[6] = pL;
            s[7] = qL;

            // 7. Right early taps and first tank stage.
            const double m44 = M(44);
            const double m45 = M(45);
            const double m42 = M(42);
            const double m43 = M(43);
            const double m15 = M(15);
            const double e2 = c[131] * m44 + c[132] * m45;
            const double eR = c[129] * m42 + c[130] * m43 + c[133] * e2;
            W(14, c2[79] * m15 + c2[77] * eR);
            const double pR = c2[78] * m15 + c2[76] * eR;
            const double qR = c[16] * pR + c[17] * s[8] + c[18] * s[9];
            s[8] = pR;
            s[9] = qR;

            // 8. Left multi-tap line.
            const double m47 = M(47);
            const double m48 = M(48);
            const double m52 = M(52);
            const double m49 = M(49);
            const double m50 = M(50);
            const double m51 = M(51);
            const double m59 = M(59);
            const double m17 = M(17);
            const double tL = c[137] * m49 + c[138] * m50 + c[139] * m51 + c[140] * m52 + c[147] * m59;
            W(16, c2[83] * m17 + c2[81] * tL);
            const double fL = c[22] * m52 + c[23] * s[10] + c[24] * s[11];
            s[10] = m52;
            s[11] = fL;
            W(46, c[148] * fL + qL);

            // 9. Right multi-tap line.
            const double m70 = M(70);
            const double m69 = M(69);
            const double m71 = M(71);
            const double m72 = M(72);
            const double m67 = M(67);
            const double m68 = M(68);
            const double m61 = M(61);
            const double m62 = M(62);
            const double m66 = M(66);
            const double m63 = M(63);
            const double m64 = M(64);
            const double m65 = M(65);
            const double m73 = M(73);
            const double m19 = M(19);
            const double tR = c[152] * m63 + c[153] * m64 + c[154] * m65 + c[155] * m66 + c[162] * m73;
            W(18, c2[87] * m19 + c2[85] * tR);
            const double fR = c[25] * m66 + c[26] * s[12] + c[27] * s[13];
            s[12] = m66;
            s[13] = fR;
            W(60, c[163] * fR + qR);

            // 10. Left late chain.
            const double m56 = M(56);
            const double m55 = M(55);
            const double m57 = M(57);
            const double m58 = M(58);
            const double m53 = M(53);
            const double m54 = M(54);
            const double m21 = M(21);
            const double m23 = M(23);
            const double m25 = M(25);
            const double m27 = M(27);
            double oL = 0.0;
            {
                const double sa = c2[98] * m25 + c2[96] * m23;
                const double sb = c2[92] * m21 + c2[94] * sa;
                const double sc = c2[100] * sb + c2[102] * m27;
                const double damped = c[28] * sc + c[29] * s[14] + c[30] * s[15];
                const double shelved = c[31] * damped + c[32] * s[15] + c[33] * s[16];
                s[14] = sc;
                s[15] = damped;
                s[16] = shelved;
                const double mL = c[171] * (c[158] * m69 + c[159] * m70 + c[160] * m71 + c[161] * m72) +
                                  c[164] * (c[134] * qL + c[135] * m47 + c[136] * m48) +
                                  c[165] * (c2[82] * m17 + c2[80] * tL) +
                                  c[170] * (c[156] * m67 + c[157] * m68);
                oL = c2[172] * e1 + c2[173] * (c2[88] * mL + c2[90] * shelved);
                W(24, c2[99] * m25 + c2[97] * m23);
                W(22, c2[93] * m21 + c2[95] * sa);
                W(26, c2[101] * sb + c2[103] * m27);
                W(20, c2[89] * mL + c2[91] * shelved);
            }

            // 11. Right late chain.
            double oR = 0.0;
            {
                const double m29 = M(29);
                const double m31 = M(31);
                const double m33 = M(33);
                const double m35 = M(35);
                const double sa = c2[114] * m33 + c2[112] * m31;
                const double sb = c2[108] * m29 + c2[110] * sa;
                const double sc = c2[118] * m35 + c2[116] * sb;
                const double damped = c[37] * sc + c[38] * s[17] + c[39] * s[18];
                const double shelved = c[40] * damped + c[41] * s[18] + c[42] * s[19];
                s[17] = sc;
                s[18] = damped;
                s[19] = shelved;
                const double mR = c[167] * (c[143] * m55 + c[144] * m56 + c[145] * m57 + c[146] * m58) +
                                  c[168] * (c[149] * qR + c[150] * m61 + c[151] * m62) +
                                  c[169] * (c2[86] * m19 + c2[84] * tR) +
                                  c[166] * (c[141] * m53 + c[142] * m54);
                oR = c2[174] * e2 + c2[175] * (c2[104] * mR + c2[106] * shelved);
                W(32, c2[115] * m33 + c2[113] * m31);
                W(30, c2[109] * m29 + c2[111] * sa);
                W(34, c2[119] * m35 + c2[117] * sb);
                W(28, c2[107] * shelved + c2[105] * mR);
            }

            // 12. Output filters.
            const double rL = c[34] * oL + c[35] * s[20] + c[36] * s[21];
            const double rR = c[43] * oR + c[44] * s[22] + c[45] * s[23];
            s[20] = oL;
            s[21] = rL;
            s[22] = oR;
            s[23] = rR;

            // 13. Output.
            output[2 * frame] = (c[181] * (c[176] * rL + c[177] * oL) + c[180] * xL) * outputGainL;
            output[2 * frame + 1] = (c[183] * (c[178] * rR + c[179] * oR) + c[182] * xR) * outputGainR;
        }
        p = (p - static_cast<uint32_t>(run)) & kMask;
    }

    state_ = s;
    pos_ = static_cast<int32_t>(p);
}

} // namespace ReverbReference
