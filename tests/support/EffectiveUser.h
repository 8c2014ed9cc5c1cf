#pragma once

#include <QString>

#include <grp.h>
#include <unistd.h>

#include <vector>

// Root passes every permission check, so a test that shows what a user of the
// machine meets acts, for a while, as the unprivileged user nobody: effective
// user, group and supplementary groups, given back when it ends. Only root can
// do this; available() says whether the test may.
class EffectiveUser
{
public:
    static constexpr uid_t nobody = 65534;
    static constexpr gid_t nogroup = 65534;

    static bool available() { return ::geteuid() == 0; }

    // A group of this machine that is neither root's nor nobody's, to own a
    // shared folder as the suite's group would.
    static gid_t sharedGroup()
    {
        for (const char *name : {"users", "staff", "src", "games"}) {
            if (const group *entry = ::getgrnam(name))
                return entry->gr_gid;
        }
        return 100;
    }

    explicit EffectiveUser(std::vector<gid_t> groups = {})
    {
        m_saved.resize(std::size_t(::getgroups(0, nullptr)));
        m_saved.resize(std::size_t(::getgroups(int(m_saved.size()), m_saved.data())));
        m_active = ::setgroups(groups.size(), groups.data()) == 0 && ::setegid(nogroup) == 0
            && ::seteuid(nobody) == 0;
        if (!m_active)
            qFatal("cannot act as nobody");
    }
    ~EffectiveUser() { restore(); }
    EffectiveUser(const EffectiveUser &) = delete;
    EffectiveUser &operator=(const EffectiveUser &) = delete;

    void restore()
    {
        if (!m_active)
            return;
        if (::seteuid(0) != 0 || ::setegid(0) != 0 || ::setgroups(m_saved.size(), m_saved.data()) != 0)
            qFatal("cannot become root again");
        m_active = false;
    }

private:
    std::vector<gid_t> m_saved;
    bool m_active = false;
};
