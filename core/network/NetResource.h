#pragma once
#include <QList>
#include <QString>
#include <memory>
#include <vector>

// Values of the network enumeration.
namespace NetEnum {
constexpr unsigned RESOURCE_GLOBALNET = 2;
constexpr unsigned RESOURCETYPE_ANY = 0;
constexpr unsigned RESOURCETYPE_DISK = 1;
constexpr unsigned RESOURCETYPE_PRINT = 2;
constexpr unsigned RESOURCEUSAGE_CONNECTABLE = 1;
constexpr unsigned RESOURCEUSAGE_CONTAINER = 2;
constexpr unsigned RESOURCEDISPLAYTYPE_GENERIC = 0;
constexpr unsigned RESOURCEDISPLAYTYPE_DOMAIN = 1;
constexpr unsigned RESOURCEDISPLAYTYPE_SERVER = 2;
constexpr unsigned RESOURCEDISPLAYTYPE_SHARE = 3;
constexpr unsigned RESOURCEDISPLAYTYPE_NETWORK = 6;
constexpr int NO_ERROR = 0;
constexpr int ERROR_NO_MORE_ITEMS = 259;
constexpr int ERROR_NOT_CONTAINER = 1207;
constexpr int ERROR_NO_NETWORK = 1222;
constexpr int ERROR_BAD_NETPATH = 53;
// The display type of a printer share as the resource reports it.
constexpr long PRINTER_TYPE = 255;
}

// One network resource as an enumeration returns it.
struct NetResourceRecord
{
    unsigned scope = 0;
    unsigned type = 0;
    unsigned displayType = 0;
    unsigned usage = 0;
    QString localName;
    QString remoteName;
    QString comment;
    QString provider;
};

// One open enumeration of the resources below a resource.
class NetEnumeration
{
public:
    virtual ~NetEnumeration() = default;
    // The next entries. NO_ERROR with entries appended, ERROR_NO_MORE_ITEMS at the end;
    // any other value is an error that ends the enumeration.
    virtual int Next(QList<NetResourceRecord> *entries) = 0;
};

// The network services that enumerate resources. The program uses the SMB browser;
// tests put a browser of their own in place.
class NetBrowser
{
public:
    virtual ~NetBrowser() = default;
    // Opens an enumeration of the resources of `type` below `parent` (an empty record for
    // the top of the network). Null and an error code when the network refuses it.
    virtual std::unique_ptr<NetEnumeration> OpenEnum(unsigned scope, unsigned type, unsigned usage,
                                                     const NetResourceRecord &parent, int *error) = 0;

    static NetBrowser *instance();
    // Takes ownership; nullptr restores the SMB browser.
    static void setInstance(NetBrowser *browser);
};

// The SMB network over libsmbclient: one provider, its workgroups, their servers and the
// shares of each server. Every call waits at most the timeout for the network.
class SmbNetBrowser : public NetBrowser
{
public:
    // port 0: the standard ports. Without arguments, $PELMORA_SMB_PORT and
    // $PELMORA_SMB_TIMEOUT (milliseconds) or 0 and 5000.
    SmbNetBrowser();
    SmbNetBrowser(int port, int timeoutMs);
    ~SmbNetBrowser() override;
    std::unique_ptr<NetEnumeration> OpenEnum(unsigned scope, unsigned type, unsigned usage,
                                             const NetResourceRecord &parent, int *error) override;
    // The name of the one network provider.
    static QString ProviderName(); // "Microsoft Windows 네트워크"
    int port() const { return m_port; }
    int timeoutMs() const { return m_timeoutMs; }

private:
    struct Context;
    Context *context(int *error);
    int m_port;
    int m_timeoutMs;
    std::unique_ptr<Context> m_ctx;
};

class NetResources;

// One resource of the network with its children, read from the network the first time they
// are asked for. A new resource is the top of the network.
class NetResource
{
public:
    NetResource();
    ~NetResource();
    NetResource(const NetResource &) = delete;
    NetResource &operator=(const NetResource &) = delete;

    // The first read enumerates; a refused enumeration leaves it empty and asks again next time.
    NetResources &Children();
    QString Comment() const { return m_rec.comment; }
    QString LocalName() const { return m_rec.localName; }
    QString Provider() const { return m_rec.provider; }
    QString RemoteName() const { return m_rec.remoteName; }
    long ResourceType() const;
    QString ResourceTypeName() const;
    QString ShortName() const;

    void SetResource(const NetResourceRecord &record);
    void IsPrinter(bool printer) { m_printer = printer; }
    bool Enumerated() const { return m_enumerated; }
    const NetResourceRecord &Record() const { return m_rec; }

    // A text of an entry as the resource keeps it: at most 255 bytes, never a split character.
    static QString PtrToStr(const QString &text);

private:
    void EnumChildren();
    void AddPrinters();
    // One enumeration below this resource; `keep` decides which entries become children.
    bool readEnum(unsigned type, unsigned usage, bool printers);

    NetResourceRecord m_rec;
    std::unique_ptr<NetResources> m_children;
    bool m_enumerated = false;
    bool m_printer = false;
};

// The children of one resource, in the order they were added, keyed by remote name.
class NetResources
{
public:
    // The resource of that remote name, or at that 1-based position; null when there is none.
    NetResource *Item(const QString &key) const;
    NetResource *Item(int position) const;
    int Count() const { return int(m_items.size()); }
    void Remove(const QString &key);
    void Remove(int position);
    // Adds with the remote name as key; a second resource of a name already held is not
    // added (null is returned).
    NetResource *Add(std::unique_ptr<NetResource> resource);
    void Clear() { m_items.clear(); }

    using const_iterator = std::vector<std::unique_ptr<NetResource>>::const_iterator;
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

private:
    int indexOf(const QString &key) const;
    std::vector<std::unique_ptr<NetResource>> m_items;
};
