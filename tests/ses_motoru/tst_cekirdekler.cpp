#include "cekirdekler.h"
#include "cekirdekler_ic.h"

#include <QTest>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace nirvel::motor;

Q_DECLARE_METATYPE(nirvel::motor::Tur)

namespace {

struct Agirlik {
  std::vector<uint8_t> bayt;  // as stored in a model file
  std::vector<double> deger;  // the values those bytes stand for, N×K
};

// Seeded weights of type `tur`, values of the magnitude models have.
Agirlik agirlikUret(Tur tur, int N, int K, uint32_t tohum) {
  std::mt19937 ur(tohum);
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  Agirlik a;
  a.deger.resize(size_t(N) * K);
  switch (tur) {
    case Tur::f32: {
      a.bayt.resize(size_t(N) * K * 4);
      auto* p = reinterpret_cast<float*>(a.bayt.data());
      for (size_t i = 0; i < a.deger.size(); ++i) a.deger[i] = p[i] = d(ur);
      break;
    }
    case Tur::f16: {
      a.bayt.resize(size_t(N) * K * 2);
      auto* p = reinterpret_cast<uint16_t*>(a.bayt.data());
      for (size_t i = 0; i < a.deger.size(); ++i) {
        p[i] = f16ya(d(ur));
        a.deger[i] = f16den(p[i]);
      }
      break;
    }
    case Tur::q8_0: {
      a.bayt.resize(size_t(N) * K / 32 * sizeof(BlokQ8));
      auto* p = reinterpret_cast<BlokQ8*>(a.bayt.data());
      std::uniform_int_distribution<int> q(-127, 127);
      for (size_t bl = 0; bl < size_t(N) * K / 32; ++bl) {
        p[bl].olcek = f16ya(d(ur) * 0.01f);
        const double olcek = f16den(p[bl].olcek);
        for (int i = 0; i < 32; ++i) {
          p[bl].q[i] = int8_t(q(ur));
          a.deger[bl * 32 + i] = olcek * p[bl].q[i];
        }
      }
      break;
    }
  }
  return a;
}

bool nan(float f) { return std::isnan(f); }

}  // namespace

class TstCekirdekler : public QObject {
  Q_OBJECT
 private slots:
  void f16TumDegerlerGidipGelir();
  void f16YuvarlamaEnYakinCift();
  void f16Sinirlar_data();
  void f16Sinirlar();
  void havuzHerParcayiBirKezCalistirir_data();
  void havuzHerParcayiBirKezCalistirir();
  void carpKaynakla_data();
  void carpKaynakla();
  void q8AyniBitler_data();
  void q8AyniBitler();
  void cekirdekAdiSecileniSoyler();
};

void TstCekirdekler::f16TumDegerlerGidipGelir() {
  for (uint32_t h = 0; h < 0x10000; ++h) {
    const float f = f16den(uint16_t(h));
    if (((h >> 10) & 0x1f) == 0x1f && (h & 0x3ff)) {
      QVERIFY2(nan(f) && nan(f16den(f16ya(f))), qPrintable(QString::number(h, 16)));
      continue;
    }
    QCOMPARE(f16ya(f), uint16_t(h));
  }
}

// Halfway between two neighbours goes to the even one; a hair off it goes to the nearer one.
void TstCekirdekler::f16YuvarlamaEnYakinCift() {
  for (uint32_t h = 0; h < 0x7bff; ++h) {
    const float a = f16den(uint16_t(h)), b = f16den(uint16_t(h + 1));
    const float orta = (a + b) / 2;  // exact: f16 has far fewer bits than f32
    const uint16_t cift = (h % 2 == 0) ? uint16_t(h) : uint16_t(h + 1);
    QCOMPARE(f16ya(orta), cift);
    QCOMPARE(f16ya(-orta), uint16_t(cift | 0x8000));
    QCOMPARE(f16ya(std::nextafter(orta, 0.0f)), uint16_t(h));
    QCOMPARE(f16ya(std::nextafter(orta, 1e9f)), uint16_t(h + 1));
  }
}

void TstCekirdekler::f16Sinirlar_data() {
  QTest::addColumn<float>("deger");
  QTest::addColumn<uint16_t>("beklenen");
  const float sonsuz = std::numeric_limits<float>::infinity();
  QTest::newRow("en büyük") << 65504.0f << uint16_t(0x7bff);
  QTest::newRow("en büyüğe yuvarlanan") << 65519.99f << uint16_t(0x7bff);
  QTest::newRow("sonsuza taşan") << 65520.0f << uint16_t(0x7c00);
  QTest::newRow("çok büyük") << 1e30f << uint16_t(0x7c00);
  QTest::newRow("eksi çok büyük") << -1e30f << uint16_t(0xfc00);
  QTest::newRow("sonsuz") << sonsuz << uint16_t(0x7c00);
  QTest::newRow("eksi sonsuz") << -sonsuz << uint16_t(0xfc00);
  QTest::newRow("en küçük altnormal") << std::ldexp(1.0f, -24) << uint16_t(0x0001);
  QTest::newRow("sıfıra yuvarlanan yarı") << std::ldexp(1.0f, -25) << uint16_t(0x0000);
  QTest::newRow("yarının biraz üstü") << std::nextafter(std::ldexp(1.0f, -25), 1.0f) << uint16_t(0x0001);
  QTest::newRow("çok küçük") << 1e-30f << uint16_t(0x0000);
  QTest::newRow("eksi sıfır") << -0.0f << uint16_t(0x8000);
  QTest::newRow("en küçük normal") << std::ldexp(1.0f, -14) << uint16_t(0x0400);
}

void TstCekirdekler::f16Sinirlar() {
  QFETCH(float, deger);
  QFETCH(uint16_t, beklenen);
  QCOMPARE(f16ya(deger), beklenen);
}

void TstCekirdekler::havuzHerParcayiBirKezCalistirir_data() {
  QTest::addColumn<int>("is");
  QTest::addColumn<int>("n");
  QTest::newRow("tek iş") << 1 << 7;
  QTest::newRow("iki iş") << 2 << 1000;
  QTest::newRow("işten az parça") << 4 << 3;
  QTest::newRow("dört iş") << 4 << 97;
  QTest::newRow("sıfır parça") << 2 << 0;
  QTest::newRow("sıfır iş istenirse bir") << 0 << 5;
}

void TstCekirdekler::havuzHerParcayiBirKezCalistirir() {
  QFETCH(int, is);
  QFETCH(int, n);
  Havuz havuz(is);
  QCOMPARE(havuz.isSayisi(), std::max(1, is));
  // Many rounds: a worker that missed a round or ran one twice would show in the counts.
  std::vector<std::atomic<int>> sayac(std::max(n, 1));
  for (int tur = 0; tur < 200; ++tur)
    havuz.paralel(n, [&](int bas, int son) {
      QVERIFY(0 <= bas && bas < son && son <= n);
      for (int i = bas; i < son; ++i) sayac[i].fetch_add(1, std::memory_order_relaxed);
    });
  for (int i = 0; i < n; ++i) QCOMPARE(sayac[i].load(), 200);
}

void TstCekirdekler::carpKaynakla_data() {
  QTest::addColumn<Tur>("tur");
  QTest::addColumn<int>("M");
  QTest::addColumn<int>("N");
  QTest::addColumn<int>("K");
  QTest::addColumn<int>("ldy");
  QTest::addColumn<bool>("sapma");
  QTest::addColumn<int>("is");
  struct Bicim {
    const char* ad;
    int M, N, K;
  };
  // Decoder vectors, encoder-like blocks, and tails not a multiple of any block or tile.
  const Bicim bicimler[] = {
      {"1x1x32", 1, 1, 32},        {"1x384x384", 1, 384, 384},  {"3x51x64", 3, 51, 64},
      {"4x100x96", 4, 100, 96},    {"5x7x32", 5, 7, 32},        {"97x49x160", 97, 49, 160},
      {"200x130x384", 200, 130, 384}, {"37x1536x64", 37, 1536, 64}, {"13x5x2080", 13, 5, 2080},
  };
  const std::pair<const char*, Tur> turler[] = {{"f32", Tur::f32}, {"f16", Tur::f16}, {"q8_0", Tur::q8_0}};
  for (const auto& [tad, tur] : turler)
    for (const auto& b : bicimler)
      for (int is : {1, 2, 3})
        for (bool sapma : {false, true}) {
          const int ldy = b.N + (sapma ? 3 : 0);
          QTest::addRow("%s %s iş=%d%s", tad, b.ad, is, sapma ? " sapma ldy>N" : "")
              << tur << b.M << b.N << b.K << ldy << sapma << is;
        }
  // k tails only f32 and f16 can have (q8_0 rows are whole blocks).
  for (const auto& [tad, tur] : {std::pair{"f32", Tur::f32}, std::pair{"f16", Tur::f16}})
    for (int K : {1, 7, 13, 1500, 1029})
      for (int M : {1, 2, 9})
        QTest::addRow("%s %dx19x%d", tad, M, K) << tur << M << 19 << K << 19 << true << 2;
}

// Against a double-precision sum of the very values the stored weights stand for. Any order of
// float summation errs by at most (K+1)·u·Σ|w·x| (u = 2⁻²⁴, one more rounding for the bias);
// a wrong index or a lost block is off by a whole term, far above that.
void TstCekirdekler::carpKaynakla() {
  QFETCH(Tur, tur);
  QFETCH(int, M);
  QFETCH(int, N);
  QFETCH(int, K);
  QFETCH(int, ldy);
  QFETCH(bool, sapma);
  QFETCH(int, is);

  const Agirlik w = agirlikUret(tur, N, K, uint32_t(M * 7919 + N * 31 + K));
  std::mt19937 ur(uint32_t(N + K));
  std::uniform_real_distribution<float> d(-2.0f, 2.0f);
  std::vector<float> x(size_t(M) * K), b(N);
  for (auto& v : x) v = d(ur);
  for (auto& v : b) v = d(ur);
  const float bos = -12345.0f;  // what lies between N and ldy must stay untouched

  Havuz havuz(is);
  for (const auto& secenek : ic::calisabilenler()) {
    std::vector<float> y(size_t(M) * ldy, bos);
    secenek.islev(tur, w.bayt.data(), sapma ? b.data() : nullptr, x.data(), y.data(), M, N, K,
                  ldy, havuz);
    for (int m = 0; m < M; ++m) {
      for (int n = 0; n < N; ++n) {
        double t = sapma ? b[n] : 0.0, mutlak = sapma ? std::abs(b[n]) : 0.0;
        for (int k = 0; k < K; ++k) {
          const double p = w.deger[size_t(n) * K + k] * x[size_t(m) * K + k];
          t += p;
          mutlak += std::abs(p);
        }
        const double sinir = (K + 1) * std::ldexp(1.0, -24) * mutlak * 1.01 + 1e-30;
        const float bulunan = y[size_t(m) * ldy + n];
        if (!(std::abs(bulunan - t) <= sinir))
          QFAIL(qPrintable(QStringLiteral("%1: Y[%2][%3] = %4, beklenen %5 ± %6")
                               .arg(secenek.ad).arg(m).arg(n).arg(bulunan).arg(t).arg(sinir)));
      }
      for (int n = N; n < ldy; ++n) QCOMPARE(y[size_t(m) * ldy + n], bos);
    }
  }
}

// 8-bit activations: every kernel set gives the very bits of the plain C++ order (the order
// whisper.cpp's 8-bit kernels round in), and that is near the exact sum of the quantised values.
void TstCekirdekler::q8AyniBitler_data() {
  QTest::addColumn<int>("M");
  QTest::addColumn<int>("N");
  QTest::addColumn<int>("K");
  QTest::addColumn<int>("is");
  QTest::newRow("çözücü 1 satır") << 1 << 37 << 384 << 1;
  QTest::newRow("4 satırlık kare, tek N") << 4 << 33 << 64 << 2;
  QTest::newRow("kodlayıcı, dilim sınırları") << 203 << 70 << 1536 << 2;
  QTest::newRow("artık satırlar") << 7 << 5 << 32 << 3;
}

void TstCekirdekler::q8AyniBitler() {
  QFETCH(int, M);
  QFETCH(int, N);
  QFETCH(int, K);
  QFETCH(int, is);
  const Agirlik w = agirlikUret(Tur::q8_0, N, K, uint32_t(M + N + K));
  std::mt19937 ur(uint32_t(M * N));
  std::uniform_real_distribution<float> d(-3.0f, 3.0f);
  std::vector<float> x(size_t(M) * K), b(N);
  for (auto& v : x) v = d(ur);
  for (auto& v : b) v = d(ur);
  x[5] = 0;  // a block may hold zeros, and a whole block of them has a zero scale
  std::fill_n(x.begin() + (K > 32 ? 32 : 0), 32, 0.0f);
  std::vector<BlokQ8> xq(size_t(M) * K / 32);
  q8Nicemle(x.data(), M, K, xq.data());
  const auto* wq = reinterpret_cast<const BlokQ8*>(w.bayt.data());

  Havuz havuz(is);
  const auto secenekler = ic::calisabilenler();
  std::vector<float> tasinabilir(size_t(M) * N);
  secenekler.back().q8(wq, b.data(), xq.data(), tasinabilir.data(), M, N, K, N, havuz);
  for (int m = 0; m < M; ++m)
    for (int n = 0; n < N; ++n) {
      double t = b[n], mutlak = std::abs(b[n]);
      for (int k = 0; k < K; ++k) {
        const BlokQ8& bx = xq[(size_t(m) * K + k) / 32];
        const double p = w.deger[size_t(n) * K + k] * f16den(bx.olcek) * bx.q[k % 32];
        t += p;
        mutlak += std::abs(p);
      }
      QVERIFY(std::abs(tasinabilir[size_t(m) * N + n] - t) <= (K + 2) * 0x1p-24 * mutlak + 1e-30);
    }
  for (const auto& secenek : secenekler) {
    std::vector<float> y(size_t(M) * N);
    secenek.q8(wq, b.data(), xq.data(), y.data(), M, N, K, N, havuz);
    QVERIFY2(std::memcmp(y.data(), tasinabilir.data(), y.size() * sizeof(float)) == 0, secenek.ad);
  }
}

void TstCekirdekler::cekirdekAdiSecileniSoyler() {
  const auto secenekler = ic::calisabilenler();
  QVERIFY(!secenekler.empty());
  QCOMPARE(QString::fromUtf8(cekirdekAdi()), QString::fromUtf8(secenekler.front().ad));
  QCOMPARE(QString::fromUtf8(secenekler.back().ad), QStringLiteral("taşınabilir"));
}

QTEST_APPLESS_MAIN(TstCekirdekler)
#include "tst_cekirdekler.moc"
