// The network resource tree: lazy reading, type names and failures on a scripted network,
// then the shares of a real Samba server on loopback, a server that never answers and one
// that is not there.
#include "AppTest.h"
#include "core/network/NetResource.h"
#include "net/NetFixture.h"
#include <QtTest>

using namespace NetEnum;

namespace {
NetResourceRecord rec(const QString &remote, unsigned display, unsigned type = RESOURCETYPE_DISK)
{
    NetResourceRecord r;
    r.scope = RESOURCE_GLOBALNET;
    r.type = type;
    r.displayType = display;
    r.remoteName = remote;
    return r;
}

// A network given as a script: per parent remote name, the passes of the disk and of the
// printer enumeration; a pass result other than NO_ERROR is returned as it is, forever.
class ScriptedBrowser : public NetBrowser
{
public:
    struct Pass
    {
        int result = NO_ERROR;
        QList<NetResourceRecord> entries;
    };
    QMap<QString, QList<Pass>> disk, print;
    QSet<QString> refused;
    int opens = 0;
    int nexts = 0;

    std::unique_ptr<NetEnumeration> OpenEnum(unsigned, unsigned type, unsigned, const NetResourceRecord &parent,
                                             int *error) override
    {
        ++opens;
        if (refused.contains(parent.remoteName)) {
            *error = ERROR_NO_NETWORK;
            return nullptr;
        }
        return std::make_unique<Enum>(this, (type == RESOURCETYPE_PRINT ? print : disk).value(parent.remoteName));
    }

private:
    class Enum : public NetEnumeration
    {
    public:
        Enum(ScriptedBrowser *b, QList<Pass> passes) : m_b(b), m_passes(std::move(passes)) {}
        int Next(QList<NetResourceRecord> *entries) override
        {
            ++m_b->nexts;
            if (m_pos >= m_passes.size())
                return ERROR_NO_MORE_ITEMS;
            const Pass &p = m_passes[m_pos];
            if (p.result != NO_ERROR)
                return p.result; // stays on the failing pass
            ++m_pos;
            *entries += p.entries;
            return NO_ERROR;
        }

    private:
        ScriptedBrowser *m_b;
        QList<Pass> m_passes;
        int m_pos = 0;
    };
};

QStringList names(NetResources &list)
{
    QStringList out;
    for (const auto &r : list)
        out << r->ShortName() + ":" + r->ResourceTypeName();
    return out;
}
}

class TstNetResource : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { NetBrowser::setInstance(nullptr); }
    void rootAndNames();
    void typeNames_data();
    void typeNames();
    void textsCutAt255Bytes();
    void readOnceAndRetryAfterRefusal();
    void failingPassEndsEnumeration();
    void printersAfterDiskAndDuplicates();
    void sambaServerShares();
    void silentServerTimesOut();
    void absentServer();
};

void TstNetResource::rootAndNames()
{
    NetResource root;
    QCOMPARE(root.RemoteName(), QString());
    QCOMPARE(root.ShortName(), QString());
    QCOMPARE(root.Comment(), QString());
    QCOMPARE(root.ResourceType(), 0L);
    QCOMPARE(root.ResourceTypeName(), QString("Generic"));

    NetResource server;
    server.SetResource(rec("\\\\SRV1", RESOURCEDISPLAYTYPE_SERVER));
    QCOMPARE(server.ShortName(), QString("SRV1"));
    NetResource share;
    share.SetResource(rec("\\\\SRV1\\자료", RESOURCEDISPLAYTYPE_SHARE));
    QCOMPARE(share.ShortName(), QString("자료"));
    QCOMPARE(share.ResourceTypeName(), QString("Share"));
}

void TstNetResource::typeNames_data()
{
    QTest::addColumn<int>("display");
    QTest::addColumn<bool>("printer");
    QTest::addColumn<long>("type");
    QTest::addColumn<QString>("name");
    const char *n[] = {"Generic", "Domain", "Server", "Share", "File", "Group", "Network", "Root",
                       "AdminShare", "Directory", "Tree", "NDSContainer"};
    for (int i = 0; i < 12; ++i)
        QTest::addRow("%d", i) << i << false << long(i) << QString(n[i]);
    QTest::newRow("above 11") << 12 << false << 12L << QString();
    QTest::newRow("printer share") << 3 << true << 255L << QString("Printer");
    QTest::newRow("printer of odd type") << 40 << true << 255L << QString("Printer");
}

void TstNetResource::typeNames()
{
    QFETCH(int, display);
    QFETCH(bool, printer);
    NetResource r;
    r.SetResource(rec("\\\\S\\x", unsigned(display)));
    r.IsPrinter(printer);
    QTEST(r.ResourceType(), "type");
    QTEST(r.ResourceTypeName(), "name");
}

void TstNetResource::textsCutAt255Bytes()
{
    // 127 Hangul characters are 254 bytes: one more would not fit, a final ASCII one does.
    const QString hangul(127, QChar(0xAC00));
    NetResourceRecord r = rec("\\\\S\\" + QString(300, 'a'), RESOURCEDISPLAYTYPE_SHARE);
    r.comment = hangul + "가x";
    r.provider = hangul + "x" + "y";
    NetResource res;
    res.SetResource(r);
    QCOMPARE(res.RemoteName().size(), 255);
    QCOMPARE(res.Comment(), hangul);
    QCOMPARE(res.Provider(), hangul + "x");
}

void TstNetResource::readOnceAndRetryAfterRefusal()
{
    auto *b = new ScriptedBrowser;
    NetBrowser::setInstance(b);
    b->disk[""] = {{NO_ERROR, {rec("NET", RESOURCEDISPLAYTYPE_NETWORK)}}};
    b->refused << "NET";

    NetResource root;
    QCOMPARE(root.Children().Count(), 1);
    QCOMPARE(root.Children().Count(), 1);
    QCOMPARE(b->opens, 2); // disk and printers, once
    QVERIFY(root.Enumerated());

    NetResource *net = root.Children().Item("NET");
    QVERIFY(net);
    QCOMPARE(root.Children().Item(1), net);
    QVERIFY(!root.Children().Item("missing"));
    QVERIFY(!root.Children().Item(2));
    QVERIFY(!root.Children().Item(0));

    // A refused enumeration leaves no children and is tried again at the next read.
    QCOMPARE(net->Children().Count(), 0);
    QVERIFY(!net->Enumerated());
    QCOMPARE(b->opens, 3);
    b->refused.clear();
    b->disk["NET"] = {{NO_ERROR, {rec("WG", RESOURCEDISPLAYTYPE_DOMAIN)}}};
    QCOMPARE(names(net->Children()), QStringList{"WG:Domain"});
    QVERIFY(net->Enumerated());
    QCOMPARE(b->opens, 5);
}

void TstNetResource::failingPassEndsEnumeration()
{
    auto *b = new ScriptedBrowser;
    NetBrowser::setInstance(b);
    b->disk["\\\\S"] = {{NO_ERROR, {rec("\\\\S\\a", 3), rec("\\\\S\\b", 3)}}, {ERROR_BAD_NETPATH, {}}};
    NetResource server;
    server.SetResource(rec("\\\\S", RESOURCEDISPLAYTYPE_SERVER));
    // The failing pass is asked once, not again and again; what came before it stays.
    QCOMPARE(names(server.Children()), (QStringList{"a:Share", "b:Share"}));
    QVERIFY(server.Enumerated());
    QCOMPARE(b->nexts, 2 + 1); // two disk passes, one printer pass
}

void TstNetResource::printersAfterDiskAndDuplicates()
{
    auto *b = new ScriptedBrowser;
    NetBrowser::setInstance(b);
    b->disk["\\\\S"] = {{NO_ERROR, {rec("\\\\S\\docs", 3), rec("\\\\S\\docs", 3)}},
                        {NO_ERROR, {rec("\\\\S\\data", 3)}}};
    b->print["\\\\S"] = {{NO_ERROR, {rec("\\\\S\\lp", 3, RESOURCETYPE_PRINT), rec("\\\\S\\box", 2, RESOURCETYPE_PRINT)}}};
    NetResource server;
    server.SetResource(rec("\\\\S", RESOURCEDISPLAYTYPE_SERVER));
    // Disk resources first, then printer shares only; a remote name is taken once.
    QCOMPARE(names(server.Children()), (QStringList{"docs:Share", "data:Share", "lp:Printer"}));
    QCOMPARE(server.Children().Item("\\\\S\\lp")->ResourceType(), 255L);
    server.Children().Remove("\\\\S\\docs");
    QCOMPARE(server.Children().Count(), 2);
    server.Children().Remove(1);
    QCOMPARE(names(server.Children()), QStringList{"lp:Printer"});
}

void TstNetResource::sambaServerShares()
{
    NetFixture::SmbServer smb;
    const QString why = smb.start();
    if (!why.isEmpty())
        QSKIP(qPrintable("no Samba server here: " + why));
    auto *b = new NetFixture::LayeredBrowser(smb.port(), 5000);
    NetBrowser::setInstance(b);

    NetResource root;
    QCOMPARE(names(root.Children()), QStringList{SmbNetBrowser::ProviderName() + ":Network"});
    NetResource *net = root.Children().Item(1);
    NetResource *wg = net->Children().Item("TESTGRP");
    QVERIFY(wg);
    QCOMPARE(wg->ResourceTypeName(), QString("Domain"));
    NetResource *srv = wg->Children().Item("\\\\127.0.0.1");
    QVERIFY(srv);
    QCOMPARE(srv->ShortName(), QString("127.0.0.1"));

    // Shares as the server lists them, then its printer; IPC$ and hidden shares left out.
    QCOMPARE(names(srv->Children()), (QStringList{"Pelmora:Share", "other:Share", "laser:Printer"}));
    NetResource *share = srv->Children().Item("\\\\127.0.0.1\\Pelmora");
    QVERIFY(share);
    QCOMPARE(share->Comment(), QString("program folder"));
    QCOMPARE(share->Provider(), SmbNetBrowser::ProviderName());
    QCOMPARE(srv->Children().Item("\\\\127.0.0.1\\laser")->ResourceType(), 255L);
    const int opens = b->opens;
    srv->Children();
    QCOMPARE(b->opens, opens);
    // A share holds no resources of the network.
    QCOMPARE(share->Children().Count(), 0);
}

void TstNetResource::silentServerTimesOut()
{
    NetFixture::SilentServer silent;
    QVERIFY(silent.port() > 0);
    NetFixture::smbTimeoutMs = -1;
    NetBrowser::setInstance(new SmbNetBrowser(silent.port(), 1000));
    NetResource srv;
    srv.SetResource(rec("\\\\127.0.0.1", RESOURCEDISPLAYTYPE_SERVER));
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(srv.Children().Count(), 0);
        // The connection waited by the browser's second, not by the SMB library's own twenty.
        QCOMPARE(NetFixture::smbTimeoutMs.load(), 1000);
        QVERIFY(!srv.Enumerated());
    }
}

void TstNetResource::absentServer()
{
    // Nothing listens on the port: the refusal ends the question. The browser's timeout is
    // longer than the test may run, so a browser that waited it out would not get here.
    NetBrowser::setInstance(new SmbNetBrowser(NetFixture::freePort(), 24 * 3600 * 1000));
    NetResource srv;
    srv.SetResource(rec("\\\\127.0.0.1", RESOURCEDISPLAYTYPE_SERVER));
    QCOMPARE(srv.Children().Count(), 0);
    QVERIFY(!srv.Enumerated());
    // A name that is no server name is refused without asking.
    NetResource bad;
    bad.SetResource(rec("\\\\a\\b", RESOURCEDISPLAYTYPE_SERVER));
    QCOMPARE(bad.Children().Count(), 0);
}

PELMORA_TEST_MAIN(TstNetResource)
#include "tst_netresource.moc"
