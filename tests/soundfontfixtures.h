/*
 * Describes a SoundFont as plain lists that a test can fill or damage, and turns them into file
 * bytes on request. Presets refer to instruments, and instruments to samples, by position in those
 * lists, so reordering a list changes what the references mean. The indexes that tie the file's
 * tables together are not stored but worked out in bytes() from how much has been written so far.
 * Nothing is checked on the way, so a broken reference goes into the file as it stands.
 */
#pragma once

#include <QByteArray>
#include <QList>

#include <cmath>

// Tiny SoundFont 2 files made up in a test: presets play instruments, instruments play samples.
struct TinyFont
{
    struct Generator
    {
        quint16 type;
        // Signed amounts are kept as two's complement: pan(-100) is stored as 0xff9c.
        quint16 amount;
    };
    struct Zone
    {
        QList<Generator> generators;
        // The length must be a multiple of 10, as bytes() counts records by dividing by it.
        QByteArray modulators; // records of 10 bytes
    };
    struct Header
    {
        QByteArray name;
        quint16 program = 0; // presets only
        quint16 bank = 0;
        QList<Zone> zones;
    };
    struct Sample
    {
        QByteArray name;
        // Positions are counted in 16-bit points from the start of the whole pool, not of this
        // sample, and end is one past the last point.
        quint32 start, end, loopStart, loopEnd;
        quint16 link = 0;
        quint16 type = 1; // mono
    };

    QList<Header> presets;
    QList<Header> instruments;
    QList<Sample> samples;
    QByteArray points; // 16-bit sample data, little-endian
    quint16 version = 2;

    // The low key goes in the low byte: keys(35, 40) gives 0x2823.
    static Generator keys(int low, int high) { return {43, quint16(low | high << 8)}; }
    static Generator instrument(int i) { return {41, quint16(i)}; }
    static Generator sample(int i) { return {53, quint16(i)}; }
    static Generator looped() { return {54, 1}; }
    static Generator pan(int amount) { return {17, quint16(amount)}; }

    // Appends a sample of a few periods of a tone, looped over its middle, and the zero points after it.
    int addTone(const QByteArray &name, int length, double period)
    {
        // In make() "low" takes points 0 to 399 and 46 zeros follow, so "high" starts at 446. The
        // loop of "low" runs from 100 to 300, which is five whole periods of 40, so it joins
        // without a click.
        const quint32 start = quint32(points.size() / 2);
        for (int i = 0; i < length; ++i)
            put16(points, quint16(qint16(std::lround(12000 * std::sin(6.283185307 * i / period)))));
        points.append(QByteArray(46 * 2, '\0'));
        samples.append(
            {name, start, start + quint32(length), start + quint32(length / 4), start + quint32(length / 4 * 3)});
        return int(samples.size() - 1);
    }

    // The small font the damage is done to: piano (two zones, two samples), violin on the same
    // instrument with a modulator, a drum kit, and an organ the tunes never play, with a long sample.
    static TinyFont make()
    {
        TinyFont f;
        const int low = f.addTone("low", 400, 40);
        const int high = f.addTone("high", 400, 20);
        const int drum = f.addTone("drum", 300, 7);
        const int organ = f.addTone("organ", 4000, 50);
        const QByteArray modulator("\x02\x02\x30\x00\x20\x00\x00\x00\x00\x00", 10); // velocity to attenuation
        // Order matters within these lists: a zone without a sample or instrument, such as the
        // kit's pan, is global only when it comes first, and the sample or instrument generator
        // has to end its zone.
        f.instruments = {
            {"piano",
             0,
             0,
             {{{keys(0, 63), looped(), sample(low)}, {}}, {{keys(64, 127), looped(), sample(high)}, modulator}}},
            {"kit", 0, 0, {{{pan(100)}, {}}, {{keys(35, 40), sample(drum)}, {}}}},
            {"organ", 0, 0, {{{looped(), sample(organ)}, {}}}}};
        f.presets = {{"Piano", 0, 0, {{{instrument(0)}, {}}}},
                     {"Violin", 40, 0, {{{keys(0, 127), instrument(0)}, modulator}}},
                     {"Organ", 19, 0, {{{instrument(2)}, {}}}},
                     {"Drums", 0, 128, {{{pan(-100)}, {}}, {{keys(30, 50), instrument(1)}, {}}}}};
        return f;
    }

    QByteArray bytes() const
    {
        QByteArray info = chunk("ifil", le16(version) + le16(1)) + chunk("isng", QByteArray("EMU8000\0", 8))
                          + chunk("INAM", QByteArray("Tiny\0\0", 6));
        QByteArray phdr, pbag, pmod, pgen, inst, ibag, imod, igen, shdr;
        // Writes one level, presets or instruments, into its four tables. Each header stores only
        // where its zones begin, and a reader takes the next header's start as their end. For the
        // presets of make() the starts are 0, 1, 2 and 3, and the closing record holds 5 because
        // Drums has two zones.
        const auto zones = [](const QList<Header> &headers, QByteArray &bag, QByteArray &mod, QByteArray &gen,
                              QByteArray &out, bool isPreset) {
            for (const Header &h : headers) {
                // Names are cut or zero-filled to 20 bytes, which keeps records at a fixed 38
                // bytes for presets and 22 for instruments.
                out += h.name.leftJustified(20, '\0', true);
                if (isPreset)
                    out += le16(h.program) + le16(h.bank);
                out += le16(quint16(bag.size() / 4));
                if (isPreset)
                    out += QByteArray(12, '\0');
                for (const Zone &z : h.zones) {
                    // Taken before the zone's own records are appended, so the indexes point at
                    // its first ones. The piano's second zone gets generator index 3, after the
                    // three of the first.
                    bag += le16(quint16(gen.size() / 4)) + le16(quint16(mod.size() / 10));
                    for (const Generator &g : z.generators)
                        gen += le16(g.type) + le16(g.amount);
                    mod += z.modulators;
                }
            }
            // Without this closing record the last header's zones would have no end; the closing
            // bag entry does the same for the last zone's generators and modulators.
            out += QByteArray(isPreset ? "EOP" : "EOI").leftJustified(20, '\0');
            if (isPreset)
                out += QByteArray(4, '\0');
            out += le16(quint16(bag.size() / 4));
            if (isPreset)
                out += QByteArray(12, '\0');
            bag += le16(quint16(gen.size() / 4)) + le16(quint16(mod.size() / 10));
            gen += QByteArray(4, '\0');
            mod += QByteArray(10, '\0');
        };
        zones(presets, pbag, pmod, pgen, phdr, true);
        zones(instruments, ibag, imod, igen, inst, false);
        for (const Sample &s : samples) {
            // Every sample claims 22050 Hz and root key 60, so a tone with a period of 40 sounds
            // at about 551 Hz on that key.
            shdr += s.name.leftJustified(20, '\0', true) + le32(s.start) + le32(s.end) + le32(s.loopStart)
                    + le32(s.loopEnd) + le32(22050) + char(60) + char(0) + le16(s.link) + le16(s.type);
        }
        shdr += QByteArray("EOS").leftJustified(46, '\0');
        const QByteArray pdta = chunk("phdr", phdr) + chunk("pbag", pbag) + chunk("pmod", pmod) + chunk("pgen", pgen)
                                + chunk("inst", inst) + chunk("ibag", ibag) + chunk("imod", imod) + chunk("igen", igen)
                                + chunk("shdr", shdr);
        return riff(list("INFO", info) + list("sdta", chunk("smpl", points)) + list("pdta", pdta));
    }

    // Starting from a QByteArray makes + append the second byte; two chars would be added as
    // numbers.
    static QByteArray le16(quint16 v) { return QByteArray(1, char(v & 0xff)) + char(v >> 8); }
    static QByteArray le32(quint32 v) { return le16(quint16(v & 0xffff)) + le16(quint16(v >> 16)); }
    static void put16(QByteArray &to, quint16 v) { to += le16(v); }
    static QByteArray chunk(const char *id, const QByteArray &body)
    {
        // The size field leaves out the padding byte: a body of 3 bytes says 3 but takes 12 with
        // its header and padding.
        return QByteArray(id, 4) + le32(quint32(body.size())) + body
               + (body.size() % 2 ? QByteArray(1, '\0') : QByteArray());
    }
    static QByteArray list(const char *type, const QByteArray &body)
    {
        // The type counts as part of the body, so the size written is 4 more than that of the
        // chunks inside.
        return chunk("LIST", QByteArray(type, 4) + body);
    }
    static QByteArray riff(const QByteArray &body) { return chunk("RIFF", "sfbk" + body); }
};
