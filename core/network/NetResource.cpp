/*
 * Reads the network as a tree of resources. A NetResource asks the current NetBrowser for an
 * enumeration below its own record, pulls batches from it with Next until the enumeration ends,
 * and keeps each entry as a child in a NetResources collection keyed by remote name. The browser
 * lives in one process-wide slot, which is filled on first use with an SmbNetBrowser. That browser
 * lists one provider at the top, then workgroups, servers and shares, through a libsmbclient
 * context it creates once and keeps. Children are read on the first call to Children: disk
 * resources first, then printer shares.
 */
#include "core/network/NetResource.h"
#include <QUrl>
#include <QtGlobal>

#ifdef PELMORA_HAVE_SMBCLIENT
#include <libsmbclient.h>
#endif

using namespace NetEnum;

namespace {
// The one browser of the process; instance() fills it lazily, and setInstance replaces it,
// deleting the browser held before.
std::unique_ptr<NetBrowser> &browserSlot()
{
    static std::unique_ptr<NetBrowser> s;
    return s;
}

// The variable as a whole number, or def when it is unset or not a number, so PELMORA_SMB_PORT=abc
// gives 0.
int envNumber(const char *name, int def)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : def;
}

// A fixed list handed out in one pass.
class ListEnumeration : public NetEnumeration
{
public:
    explicit ListEnumeration(QList<NetResourceRecord> items) : m_items(std::move(items)) {}
    // The first call hands out every item and empties the list, so the second call returns
    // ERROR_NO_MORE_ITEMS. An empty list ends at once, which readEnum takes as an enumeration with
    // no children.
    int Next(QList<NetResourceRecord> *entries) override
    {
        if (m_items.isEmpty())
            return ERROR_NO_MORE_ITEMS;
        *entries += m_items;
        m_items.clear();
        return NO_ERROR;
    }

private:
    QList<NetResourceRecord> m_items;
};
}

// Created on the first call after start or after setInstance(nullptr), so a test browser set
// before that call is used instead.
NetBrowser *NetBrowser::instance()
{
    if (!browserSlot())
        browserSlot() = std::make_unique<SmbNetBrowser>();
    return browserSlot().get();
}

void NetBrowser::setInstance(NetBrowser *browser) { browserSlot().reset(browser); }

// ---------------------------------------------------------------------------------------------
// SMB browser

QString SmbNetBrowser::ProviderName() { return QStringLiteral("Microsoft Windows 네트워크"); }

SmbNetBrowser::SmbNetBrowser()
    : SmbNetBrowser(envNumber("PELMORA_SMB_PORT", 0), envNumber("PELMORA_SMB_TIMEOUT", 5000))
{
}

// A timeout of zero or below falls back to 5000 milliseconds; a port of zero leaves the library's
// own ports in place.
SmbNetBrowser::SmbNetBrowser(int port, int timeoutMs)
    : m_port(port), m_timeoutMs(timeoutMs > 0 ? timeoutMs : 5000)
{
}

#ifdef PELMORA_HAVE_SMBCLIENT

// Owns the libsmbclient context and frees it when the browser goes. A context that failed to start
// is freed by context() itself and left null here.
struct SmbNetBrowser::Context
{
    SMBCCTX *ctx = nullptr;
    ~Context()
    {
        if (ctx)
            smbc_free_context(ctx, 1);
    }
};

namespace {
// Browsing asks for no credentials: the servers are read as a guest.
void anonymousAuth(SMBCCTX *, const char *, const char *, char *, int, char *user, int userLen,
                   char *password, int passwordLen)
{
    if (userLen > 0)
        user[0] = '\0';
    if (passwordLen > 0)
        password[0] = '\0';
}

class SmbEnumeration : public NetEnumeration
{
public:
    // The context belongs to the browser, so an enumeration must be destroyed before the browser
    // that opened it; its directory handle is closed in the destructor.
    SmbEnumeration(SMBCCTX *ctx, SMBCFILE *dir, unsigned wantType, const NetResourceRecord &parent)
        : m_ctx(ctx), m_dir(dir), m_want(wantType), m_parent(parent)
    {
    }
    ~SmbEnumeration() override { smbc_getFunctionClosedir(m_ctx)(m_ctx, m_dir); }

    int Next(QList<NetResourceRecord> *entries) override
    {
        if (m_done)
            return ERROR_NO_MORE_ITEMS;
        // Up to 64 kept entries per call; entries that toRecord drops do not count toward the 64.
        int added = 0;
        // A pass hands out what the listing holds, a batch at a time; the listing itself was
        // read when the directory was opened.
        while (added < 64) {
            struct smbc_dirent *e = smbc_getFunctionReaddir(m_ctx)(m_ctx, m_dir);
            // The end of the listing is remembered, so every later call returns
            // ERROR_NO_MORE_ITEMS without reading.
            if (!e) {
                m_done = true;
                break;
            }
            NetResourceRecord r;
            if (!toRecord(*e, &r))
                continue;
            entries->append(r);
            ++added;
        }
        // A call that reached the end after only dropped entries reports the end, not an empty
        // success.
        return added ? NO_ERROR : ERROR_NO_MORE_ITEMS;
    }

private:
    // Turns one directory entry into a record, and returns false for entries this enumeration does
    // not keep.
    bool toRecord(const smbc_dirent &e, NetResourceRecord *r) const
    {
        // The name is a trailing array of the entry: read it up to its zero.
        const QString name = QString::fromUtf8(static_cast<const char *>(e.name));
        if (name.isEmpty())
            return false;
        r->scope = RESOURCE_GLOBALNET;
        r->provider = SmbNetBrowser::ProviderName();
        r->comment = QString::fromUtf8(static_cast<const char *>(e.comment));
        switch (e.smbc_type) {
        // Workgroups and servers are containers and are kept only in the disk pass, so the printer
        // pass yields nothing but printer shares.
        case SMBC_WORKGROUP:
            if (m_want != RESOURCETYPE_DISK)
                return false;
            r->type = RESOURCETYPE_ANY;
            r->displayType = RESOURCEDISPLAYTYPE_DOMAIN;
            r->usage = RESOURCEUSAGE_CONTAINER;
            r->remoteName = name;
            return true;
        case SMBC_SERVER:
            if (m_want != RESOURCETYPE_DISK)
                return false;
            r->type = RESOURCETYPE_ANY;
            r->displayType = RESOURCEDISPLAYTYPE_SERVER;
            r->usage = RESOURCEUSAGE_CONTAINER;
            // A server's remote name gets two leading backslashes, e.g. SRV becomes \\SRV;
            // OpenEnum strips them again to build its URL.
            r->remoteName = "\\\\" + name;
            return true;
        case SMBC_FILE_SHARE:
        case SMBC_PRINTER_SHARE: {
            const bool printer = e.smbc_type == SMBC_PRINTER_SHARE;
            // Hidden shares ($ at the end) are not listed, as a browser would not show them.
            if (name.endsWith('$') || (printer != (m_want == RESOURCETYPE_PRINT)))
                return false;
            r->type = printer ? RESOURCETYPE_PRINT : RESOURCETYPE_DISK;
            r->displayType = RESOURCEDISPLAYTYPE_SHARE;
            r->usage = RESOURCEUSAGE_CONNECTABLE;
            // The share's name is added below the server's, e.g. \\SRV and DATA give \\SRV\DATA. A
            // printer share is kept only in a printer pass, and a disk share only in any other
            // pass.
            r->remoteName = m_parent.remoteName + "\\" + name;
            return true;
        }
        default:
            return false; // IPC and communication shares, files, folders
        }
    }

    SMBCCTX *m_ctx;
    SMBCFILE *m_dir;
    unsigned m_want;
    NetResourceRecord m_parent;
    bool m_done = false;
};

QByteArray urlPart(const QString &name) { return QUrl::toPercentEncoding(name); }
}

SmbNetBrowser::~SmbNetBrowser() = default;

// Made once and kept, so later calls return the same context. A failure stores nothing, so the
// next call tries again and reports ERROR_NO_NETWORK each time it fails.
SmbNetBrowser::Context *SmbNetBrowser::context(int *error)
{
    if (m_ctx)
        return m_ctx.get();
    auto c = std::make_unique<Context>();
    c->ctx = smbc_new_context();
    if (!c->ctx) {
        *error = ERROR_NO_NETWORK;
        return nullptr;
    }
    smbc_setDebug(c->ctx, 0);
    // Every server is asked with an empty user and an empty password.
    smbc_setFunctionAuthDataWithContext(c->ctx, anonymousAuth);
    smbc_setTimeout(c->ctx, m_timeoutMs);
    if (m_port > 0)
        smbc_setPort(c->ctx, quint16(m_port));
    if (!smbc_init_context(c->ctx)) {
        smbc_free_context(c->ctx, 1);
        c->ctx = nullptr;
        *error = ERROR_NO_NETWORK;
        return nullptr;
    }
    m_ctx = std::move(c);
    return m_ctx.get();
}

std::unique_ptr<NetEnumeration> SmbNetBrowser::OpenEnum(unsigned, unsigned type, unsigned,
                                                        const NetResourceRecord &parent, int *error)
{
    // The error pointer may be null; the code is then written to a local.
    int dummy = 0;
    if (!error)
        error = &dummy;
    *error = NO_ERROR;
    // A default record (no remote name, generic display type) stands for the top, which is what a
    // new NetResource holds.
    const bool top = parent.remoteName.isEmpty() && parent.displayType == RESOURCEDISPLAYTYPE_GENERIC;
    if (top) {
        // The top of the network holds the one provider.
        QList<NetResourceRecord> items;
        // Only the disk pass sees the provider, so the top has no printers: the printer pass gets
        // an empty list and ends at once.
        if (type == RESOURCETYPE_DISK) {
            NetResourceRecord p;
            p.scope = RESOURCE_GLOBALNET;
            p.displayType = RESOURCEDISPLAYTYPE_NETWORK;
            p.usage = RESOURCEUSAGE_CONTAINER;
            p.remoteName = ProviderName();
            p.provider = ProviderName();
            items << p;
        }
        return std::make_unique<ListEnumeration>(items);
    }
    QByteArray url;
    switch (parent.displayType) {
    case RESOURCEDISPLAYTYPE_NETWORK:
        url = "smb://";
        break;
    case RESOURCEDISPLAYTYPE_DOMAIN:
        url = "smb://" + urlPart(parent.remoteName) + "/";
        break;
    case RESOURCEDISPLAYTYPE_SERVER: {
        QString server = parent.remoteName;
        // Leading backslashes are dropped, so \\SRV gives SRV. A name left empty, or one still
        // holding a backslash such as \\SRV\DATA, is not a server.
        while (server.startsWith('\\'))
            server.remove(0, 1);
        if (server.isEmpty() || server.contains('\\')) {
            *error = ERROR_BAD_NETPATH;
            return nullptr;
        }
        url = "smb://" + urlPart(server) + "/";
        break;
    }
    default:
        *error = ERROR_NOT_CONTAINER;
        return nullptr;
    }
    Context *c = context(error);
    if (!c)
        return nullptr;
    // Opening the directory is where the network is read, so this call waits up to the timeout; a
    // refusal of any kind reports ERROR_BAD_NETPATH.
    SMBCFILE *dir = smbc_getFunctionOpendir(c->ctx)(c->ctx, url.constData());
    if (!dir) {
        *error = ERROR_BAD_NETPATH;
        return nullptr;
    }
    return std::make_unique<SmbEnumeration>(c->ctx, dir, type, parent);
}

#else // without libsmbclient there is no network to browse

struct SmbNetBrowser::Context
{
};

SmbNetBrowser::~SmbNetBrowser() = default;

SmbNetBrowser::Context *SmbNetBrowser::context(int *error)
{
    *error = ERROR_NO_NETWORK;
    return nullptr;
}

// Without the library every enumeration is refused with ERROR_NO_NETWORK, so every resource stays
// unread and has no children.
std::unique_ptr<NetEnumeration> SmbNetBrowser::OpenEnum(unsigned, unsigned, unsigned,
                                                        const NetResourceRecord &, int *error)
{
    if (error)
        *error = ERROR_NO_NETWORK;
    return nullptr;
}

#endif

// ---------------------------------------------------------------------------------------------
// NetResource

NetResource::NetResource() = default;
NetResource::~NetResource() = default;

// Walks the text counting bytes and stops before the character that would pass 255. For example,
// 128 Hangul syllables are 256 bytes, so 127 of them (254 bytes) are kept. A surrogate pair counts
// as 2 and is kept or cut as a whole.
QString NetResource::PtrToStr(const QString &text)
{
    // Counted as the Korean code page counts: 1 byte below 0x80, 2 for any other character.
    int bytes = 0;
    int cut = 0;
    const int n = text.size();
    while (cut < n) {
        const bool pair = text.at(cut).isHighSurrogate() && cut + 1 < n && text.at(cut + 1).isLowSurrogate();
        const int size = text.at(cut).unicode() < 0x80 ? 1 : 2;
        if (bytes + size > 255)
            break;
        bytes += size;
        cut += pair ? 2 : 1;
    }
    return text.left(cut);
}

// Every text field is cut to the 255-byte limit; the numeric fields are taken as they are.
void NetResource::SetResource(const NetResourceRecord &record)
{
    m_rec = record;
    m_rec.localName = PtrToStr(record.localName);
    m_rec.remoteName = PtrToStr(record.remoteName);
    m_rec.comment = PtrToStr(record.comment);
    m_rec.provider = PtrToStr(record.provider);
}

// The collection always exists after EnumChildren, even when the enumeration was refused.
NetResources &NetResource::Children()
{
    if (!m_enumerated)
        EnumChildren();
    return *m_children;
}

long NetResource::ResourceType() const
{
    // A printer reports 255 whatever its display type; any other resource reports its display
    // type, e.g. 2 for a server.
    return m_printer ? PRINTER_TYPE : long(m_rec.displayType);
}

QString NetResource::ResourceTypeName() const
{
    if (m_printer)
        return QStringLiteral("Printer");
    static const char *const names[] = {"Generic", "Domain",     "Server", "Share",
                                        "File",    "Group",      "Network", "Root",
                                        "AdminShare", "Directory", "Tree",   "NDSContainer"};
    // Indexed by display type, e.g. 6 gives "Network" and 3 gives "Share"; a type past the end of
    // the table gives an empty name.
    return m_rec.displayType < std::size(names) ? QString::fromLatin1(names[m_rec.displayType]) : QString();
}

QString NetResource::ShortName() const
{
    // The part after the last backslash: \\SRV\DATA gives DATA, \\SRV gives SRV, and a workgroup
    // name without backslashes stays whole.
    const int at = m_rec.remoteName.lastIndexOf('\\');
    return at < 0 ? m_rec.remoteName : m_rec.remoteName.mid(at + 1);
}

void NetResource::EnumChildren()
{
    // Each try starts from an empty collection.
    if (!m_children)
        m_children = std::make_unique<NetResources>();
    else
        m_children->Clear();
    // m_enumerated stays false when the disk enumeration is refused, so Children reads again. A
    // refused printer pass does not stop the resource from counting as read.
    if (!readEnum(RESOURCETYPE_DISK, 0, false))
        return; // refused: asked again at the next read
    AddPrinters();
    m_enumerated = true;
}

void NetResource::AddPrinters() { readEnum(RESOURCETYPE_PRINT, RESOURCEUSAGE_CONNECTABLE, true); }

bool NetResource::readEnum(unsigned type, unsigned usage, bool printers)
{
    int error = NO_ERROR;
    // The resource's own record is the parent, so the browser decides from its display type and
    // remote name what to list.
    std::unique_ptr<NetEnumeration> e = NetBrowser::instance()->OpenEnum(RESOURCE_GLOBALNET, type, usage, m_rec, &error);
    if (!e)
        return false;
    for (;;) {
        QList<NetResourceRecord> batch;
        // A pass that fails ends the enumeration; what was read before it stays.
        if (e->Next(&batch) != NO_ERROR || batch.isEmpty())
            break;
        for (const NetResourceRecord &rec : batch) {
            // The printer pass keeps only shares, and every child it adds is marked as a printer.
            if (printers && rec.displayType != RESOURCEDISPLAYTYPE_SHARE)
                continue;
            auto child = std::make_unique<NetResource>();
            child->SetResource(rec);
            child->IsPrinter(printers);
            // A remote name already among the children is not added again, so that duplicate is
            // destroyed here.
            m_children->Add(std::move(child));
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// NetResources

int NetResources::indexOf(const QString &key) const
{
    // Linear search with an exact, case-sensitive comparison; the first match wins.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->RemoteName() == key)
            return int(i);
    return -1;
}

NetResource *NetResources::Item(const QString &key) const
{
    const int i = indexOf(key);
    return i < 0 ? nullptr : m_items[size_t(i)].get();
}

NetResource *NetResources::Item(int position) const
{
    // Positions run from 1 to Count; 0 or anything past the end gives null.
    if (position < 1 || position > Count())
        return nullptr;
    return m_items[size_t(position - 1)].get();
}

void NetResources::Remove(const QString &key)
{
    const int i = indexOf(key);
    // A key that is not held is ignored.
    if (i >= 0)
        m_items.erase(m_items.begin() + i);
}

void NetResources::Remove(int position)
{
    // A position outside 1 to Count is ignored.
    if (position >= 1 && position <= Count())
        m_items.erase(m_items.begin() + (position - 1));
}

NetResource *NetResources::Add(std::unique_ptr<NetResource> resource)
{
    // Null is returned both for a null resource and for a remote name already held; the passed
    // resource is then destroyed with the argument.
    if (!resource || indexOf(resource->RemoteName()) >= 0)
        return nullptr;
    m_items.push_back(std::move(resource));
    return m_items.back().get();
}
