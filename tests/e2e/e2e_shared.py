#!/usr/bin/env python3
"""The shared set-up walked as the README gives it, then used by a second user.

Root makes a throwaway group and a throwaway user, puts the user in the group,
makes the setgid shared folder and maps drive A: to it in the machine-wide
settings (the test's own folder standing for /etc/xdg), and runs tikora-db init
and check there under the usual umask 022. The user, unprivileged and with the
groups of a fresh login, then adds the demo employees with tikora-db, registers
an entry in Tikora and adds an employee in Administrador, on real windows under
Xvfb, driven by xdotool as in e2e_roads.py. Every file left in the shared folder
must be the group's to read and write and nobody else's.

Creating users needs root: the test says why and is skipped (exit code 77)
when it is not run as root. The group and the user are removed at the end.
"""

import argparse
import grp
import os
import pwd
import re
import secrets
import shutil
import stat
import subprocess
import sys
import tempfile
import traceback

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import e2e_roads  # noqa: E402
from suite_peers import Database  # noqa: E402
from xdesktop import log  # noqa: E402

SKIPPED = 77


def _run(argv, **kwargs):
    result = subprocess.run(argv, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        raise AssertionError("%s terminó con %d:\n%s%s" % (" ".join(argv), result.returncode,
                                                          result.stdout, result.stderr))
    return result


def _free_name(prefix, taken):
    while True:
        name = prefix + secrets.token_hex(4)
        try:
            taken(name)
        except KeyError:
            return name


class Machine:
    """The throwaway group and user, made as an administrator would make them."""

    def __init__(self):
        self.group = _free_name("tkg", grp.getgrnam)
        self.user = _free_name("tku", pwd.getpwnam)
        self.made_group = False
        self.made_user = False

    def make(self):
        _run(["groupadd", self.group])
        self.made_group = True
        _run(["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", "--user-group",
              self.user])
        self.made_user = True
        _run(["usermod", "-a", "-G", self.group, self.user])
        entry = pwd.getpwnam(self.user)
        self.uid, self.gid = entry.pw_uid, entry.pw_gid
        self.group_id = grp.getgrnam(self.group).gr_gid
        log("grupo %s y usuario %s, de prueba" % (self.group, self.user))

    def remove(self):
        # The user goes first: its own group goes with it, the shared one after.
        if self.made_user:
            subprocess.run(["userdel", self.user], capture_output=True)
        if self.made_group:
            subprocess.run(["groupdel", self.group], capture_output=True)

    def as_user(self, argv):
        """The command as the user with the groups of a new login, as after logging in again."""
        return ["setpriv", "--reuid=%d" % self.uid, "--regid=%d" % self.gid, "--init-groups", "--"] + list(argv)

    def give(self, path):
        for folder, _, files in os.walk(path):
            os.chown(folder, self.uid, self.gid)
            for name in files:
                os.chown(os.path.join(folder, name), self.uid, self.gid)


class SharedSuite(e2e_roads.Suite):
    def __init__(self, args, workdir, machine):
        super().__init__(args, workdir)
        self.machine = machine
        self.shared = os.path.join(workdir, "srv")
        self.database = Database(os.path.join(self.shared, "Tikora.mdb"))
        self.user_home = os.path.join(workdir, "home")
        self.user_runtime = os.path.join(workdir, "home", "runtime")

    # ---- the user's side -----------------------------------------------------------

    def config_home(self, program, serial_device=None):
        home = super().config_home(program, serial_device)
        self.machine.give(home)
        return home

    def env_for(self, program, serial_device=None):
        env = super().env_for(program, serial_device)
        # The test's own folder stands for /etc/xdg here too: a real machine-wide
        # Tikora.conf could point drive A: at the company's database.
        env.update({"HOME": self.user_home, "XDG_RUNTIME_DIR": self.user_runtime,
                    "XDG_DATA_HOME": os.path.join(self.user_home, "data"),
                    "XDG_CONFIG_DIRS": self.desktop.system_config})
        return env

    def start_tikora(self):
        d = self.desktop
        d.launch("Tikora", self.machine.as_user([self.args.tikora]), self.env_for("tikora"))
        self.tikora_main = d.wait_window(e2e_roads.TIKORA_MAIN, what="la ventana principal de Tikora")

    def start_administrador(self):
        d = self.desktop
        self.admin_process = d.launch("Administrador", self.machine.as_user([self.args.administrador]),
                                      self.env_for("administrador"))
        self.admin_main = d.wait_window(e2e_roads.ADMIN_MAIN, what="la ventana principal de Administrador")

    # ---- the set-up, as the README gives it ------------------------------------------

    def root_env(self):
        home = os.path.join(self.workdir, "config-root")
        os.makedirs(home, exist_ok=True)
        env = self.desktop.program_env(home, os.path.join(self.workdir, "data-root"), self.locale)
        env.pop("DISPLAY", None)
        return env

    def tool_as_root(self, *arguments):
        return _run([self.args.tikora_db] + list(arguments), env=self.root_env(),
                    preexec_fn=lambda: os.umask(0o022))

    def tool_as_user(self, *arguments):
        env = self.env_for("administrador")
        env.pop("DISPLAY", None)
        return _run(self.machine.as_user([self.args.tikora_db] + list(arguments)), env=env,
                    preexec_fn=lambda: os.umask(0o022))

    def set_up(self):
        os.chmod(self.workdir, 0o755)  # as / is: every user passes through
        for folder in (self.user_home, self.user_runtime):
            os.makedirs(folder, exist_ok=True)
        self.machine.give(self.user_home)
        os.chmod(self.user_runtime, 0o700)
        # install -d -m 2770 -g <group> /srv/tikora
        _run(["install", "-d", "-m", "2770", "-g", self.machine.group, self.shared])
        # A=/srv/tikora under [drives] of the machine-wide settings.
        machine_wide = os.path.join(self.desktop.system_config, "Tikora")
        os.makedirs(machine_wide, exist_ok=True)
        with open(os.path.join(machine_wide, "Tikora.conf"), "w") as conf:
            conf.write("[drives]\nA=%s\n" % self.shared)
        os.chmod(os.path.join(machine_wide, "Tikora.conf"), 0o644)

        created = self.tool_as_root("init")
        log("  root: " + created.stdout.strip())
        self.check_shared_files("después de tikora-db init")
        self.tool_as_root("check")
        self.check_shared_files("después de tikora-db check")

        demo = self.tool_as_user("demo")
        self.read_demo(demo.stdout)
        log("  %s: base de datos de demostración con %d empleados" % (self.machine.user, len(self.employees)))

    def read_demo(self, output):
        for number, name, password in re.findall(r"^\s+(E\d+)\s+(.+?)\s{2,}(\S+)\s*$", output, re.M):
            self.employees[number] = (name, password)
        found = re.search(r"^Contraseña del administrador: (\S+)$", output, re.M)
        if not self.employees or not found:
            raise AssertionError("no se entiende la salida de tikora-db demo:\n" + output)
        self.admin_password = found.group(1)

    def check_shared_files(self, when):
        """Each file in the shared folder: the group's, which reads and writes it; no one else's."""
        names = sorted(os.listdir(self.shared))
        if "Tikora.mdb" not in names:
            raise AssertionError("%s no hay Tikora.mdb en %s: %r" % (when, self.shared, names))
        for name in names:
            info = os.stat(os.path.join(self.shared, name))
            mode = stat.S_IMODE(info.st_mode)
            if info.st_gid != self.machine.group_id or mode & 0o060 != 0o060 or mode & 0o007:
                raise AssertionError("%s, %s es %o de %s:%s; debería ser del grupo %s, que lo lee y escribe, "
                                     "y de nadie más" % (when, name, mode, pwd.getpwuid(info.st_uid).pw_name,
                                                         grp.getgrgid(info.st_gid).gr_name, self.machine.group))
        log("  %s: %s" % (when, ", ".join("%s %o" % (n, stat.S_IMODE(os.stat(os.path.join(self.shared, n)).st_mode))
                                           for n in names)))

    def walk(self):
        """The README's set-up, then the first two roads as the user of the group."""
        self.set_up()
        self.start_tikora()
        self.road_1()
        self.start_administrador()
        self.road_2()
        self.check_shared_files("después de registrar y agregar un empleado")

    def shot(self, name):
        super().shot("compartida-" + name)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for program in ("tikora", "administrador", "tikora-db"):
        parser.add_argument("--" + program, required=True)
    parser.add_argument("--output", required=True, help="folder for the pictures")
    parser.add_argument("--keep", action="store_true", help="keep the temporary folder")
    args = parser.parse_args()
    if os.geteuid() != 0:
        log("SE OMITE: la prueba crea un grupo y un usuario de prueba, y solo root puede; ejecútela como root")
        return SKIPPED
    for tool in ("groupadd", "useradd", "usermod", "userdel", "groupdel", "setpriv"):
        if shutil.which(tool) is None:
            log("FALLO: falta %s, que la prueba necesita para crear el usuario de prueba" % tool)
            return 1

    workdir = tempfile.mkdtemp(prefix="tikora-e2e-shared-")
    machine = Machine()
    try:
        machine.make()
        SharedSuite(args, workdir, machine).run()
    except Exception as failure:
        log("FALLO: %s" % failure)
        traceback.print_exc()
        log("carpeta de la prueba: " + workdir)
        return 1
    finally:
        machine.remove()
    if not args.keep:
        shutil.rmtree(workdir, ignore_errors=True)
    log("la carpeta compartida, bien: otro usuario del grupo registró y agregó un empleado")
    return 0


if __name__ == "__main__":
    sys.exit(main())
