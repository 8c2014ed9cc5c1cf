#!/usr/bin/env python3
"""The suite's four roads, walked on real windows with the keyboard.

The built programs run on a throwaway X server (Xvfb with openbox), each with
settings of its own in a temporary folder and one shared database made with
tikora-db. xdotool types and presses keys as a person would: menus by their
mnemonics, Tab, Enter, Esc. Each result is checked where it lands: the database
file (sqlite3), the query port (a socket of the test), the serial line (two
pseudo-terminals joined by the test). A picture of the desktop is taken at the
end of each road.

  1. A demo employee signs in to Tikora and registers the entry: one row in
     tbRegistroEntradas; a second entry that day is refused with "Ya se registro".
  2. Administrador adds an employee behind the password; the employee signs in.
  3. A control number is asked of Administrador's query server, by the test
     and by cliente driven with the keys.
  4. Portix sends a name to the desk; the operator transmits; the kiosk shows it.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

# The test runs from the source tree, which it leaves as it found it.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import suite_peers  # noqa: E402
import xdesktop  # noqa: E402
from suite_peers import WIRE_ENCODING, Database, SerialBridge  # noqa: E402
from xdesktop import Desktop, DesktopError, log, wait_until  # noqa: E402

NEW_EMPLOYEE = {
    "txtNombre": "Nicolás Ibáñez Soto",
    "txtNumCon": "E100",
    "txtPuesto": "Almacenista",
    "txtDepartamento": "Almacén",
    "txtContraseña": "Ab3-secreta",
    "txtFoto": "2",
    "txtDomicilio": "Calle Uno 12",
    "txtTelPart": "0123456",
    "txtTelCel": "5512345678",
    "txtNumSeguro": "12345678901",
    "txtHoraEnt": "07:30",
    "txtHoraSalida": "15:30",
    "txtDeDia": "Lunes",
    "txtADia": "Viernes",
    "txtSueldo": "2500",
    "txtSeguro": "120",
    "txtCafeteria": "80",
    "txtFondo": "100",
    "txtAfore": "90",
    "txtVales": "150",
}
# The order in which Tab walks the new-employee window.
NEW_EMPLOYEE_TAB_ORDER = list(NEW_EMPLOYEE)

TIKORA_MAIN = "^Bienvenido$"
EMPLOYEE_WINDOW = "^Datos de "
ADMIN_MAIN = r"^Cuenta del Administrador\.\.\.$"


class Suite:
    def __init__(self, args, workdir):
        self.args = args
        self.workdir = workdir
        self.shots = args.output
        os.makedirs(self.shots, exist_ok=True)
        self.data_home = os.path.join(workdir, "data")
        self.database = Database(os.path.join(self.data_home, "Tikora", "Tikora.mdb"))
        self.desktop = None
        self.bridge = None
        self.tikora_main = None
        self.admin_main = None
        self.employees = {}
        self.admin_password = None
        self.locale = "C.UTF-8"
        self.admin_process = None

    # ---- preparing ---------------------------------------------------------------

    def config_home(self, program, serial_device=None):
        home = os.path.join(self.workdir, "config-" + program)
        os.makedirs(os.path.join(home, "Tikora"), exist_ok=True)
        if serial_device:
            # Serial port 1 of this program is its own end of the joined line.
            path = os.path.join(home, "Tikora", "Tikora.conf")
            with open(path, "a") as conf:
                conf.write("[serial]\nCOM1=%s\n" % serial_device)
        return home

    def env_for(self, program, serial_device=None):
        return self.desktop.program_env(self.config_home(program, serial_device), self.data_home,
                                        self.locale)

    def make_database(self):
        # The administrator password goes to Administrador's own settings file.
        env = self.env_for("administrador")
        env.pop("DISPLAY", None)
        subprocess.run([self.args.tikora_db, "init"], env=env, check=True, capture_output=True)
        demo = subprocess.run([self.args.tikora_db, "demo"], env=env, check=True,
                              capture_output=True, text=True)
        for number, name, password in re.findall(r"^\s+(E\d+)\s+(.+?)\s{2,}(\S+)\s*$", demo.stdout, re.M):
            self.employees[number] = (name, password)
        found = re.search(r"^Contraseña del administrador: (\S+)$", demo.stdout, re.M)
        if not self.employees or not found:
            raise AssertionError("no se entiende la salida de tikora-db demo:\n" + demo.stdout)
        self.admin_password = found.group(1)
        log("base de datos de demostración con %d empleados" % len(self.employees))

    def check_port_1007(self):
        """Administrador listens on port 1007, below 1024: root may, and so may a binary
        with the bind capability (as the package installs it)."""
        if os.geteuid() == 0:
            return
        try:
            with open("/proc/sys/net/ipv4/ip_unprivileged_port_start") as f:
                if int(f.read()) <= suite_peers.QUERY_PORT:
                    return
        except (OSError, ValueError):
            pass
        binary = self.args.administrador
        if "cap_net_bind_service" in _getcap(binary):
            return
        try:
            subprocess.run(["sudo", "-n", "setcap", "cap_net_bind_service=+ep", binary],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except OSError:
            pass  # no sudo for us: the message below says what to do
        if "cap_net_bind_service" not in _getcap(binary):
            raise AssertionError(
                "Administrador no puede escuchar en el puerto 1007 sin ser root. Ejecute la prueba "
                "como root, o dé el permiso al programa construido:\n"
                "  sudo setcap cap_net_bind_service=+ep " + binary)

    # ---- little steps --------------------------------------------------------------

    def shot(self, name):
        path = self.desktop.screenshot(os.path.join(self.shots, name + ".png"))
        log("  captura: " + path)

    def sign_in(self, number, password):
        """From Tikora's main window: Archivo > Tikora, control number, Tab, password, Enter."""
        d = self.desktop
        d.activate(self.tikora_main)
        d.menu("alt+a", "t")
        d.type(number)
        d.key("Tab")
        d.type(password)
        d.key("Return")
        window = d.wait_window(EMPLOYEE_WINDOW, what="la ventana del empleado " + number)
        for refusal in ("^Alerta$", "^Error!$"):
            if d.find_windows(refusal):
                raise AssertionError("Tikora rechazó la entrada de %s" % number)
        d.activate(window)
        return window

    def register_entry(self, window):
        """The entry option has the focus when the window opens: Space selects it, Enter
        presses Registrar, the window's default button."""
        d = self.desktop
        d.activate(window)
        d.key("space", "Return")

    def entries_of(self, number):
        return self.database.rows_for("tbRegistroEntradas", ["Fecha", "HoraEntrada"], number)

    def close_employee_window(self, window):
        # Esc is the employee window's Salir: the window closes and is unloaded.
        self.desktop.activate(window)
        self.desktop.key("Escape")
        self.desktop.wait_no_window(EMPLOYEE_WINDOW, what="la ventana del empleado")

    # ---- the roads -----------------------------------------------------------------

    def start_tikora(self):
        d = self.desktop
        d.launch("Tikora", [self.args.tikora], self.env_for("tikora"))
        self.tikora_main = d.wait_window(TIKORA_MAIN, what="la ventana principal de Tikora")

    def road_1(self):
        log("camino 1: un empleado registra su entrada")
        number = "E001"
        name, password = self.employees[number]
        assert not self.entries_of(number), "ya había una entrada de " + number
        window = self.sign_in(number, password)
        self.register_entry(window)
        rows = wait_until(lambda: self.entries_of(number), what="la entrada de %s en tbRegistroEntradas" % number,
                          desktop=self.desktop)
        if len(rows) != 1 or not rows[0]["Fecha"] or not rows[0]["HoraEntrada"]:
            raise AssertionError("se esperaba una entrada con fecha y hora, hay: %r" % rows)
        if self.desktop.find_windows("^Error!!!$"):
            raise AssertionError("la primera entrada del día mostró un mensaje de error")
        log("  tbRegistroEntradas: %r" % rows)
        self.shot("camino1-entrada")

        # The same employee again that day: Salir, sign in anew, Registrar.
        self.close_employee_window(window)
        window = self.sign_in(number, password)
        self.register_entry(window)
        message = self.desktop.wait_window("^Error!!!$", what="el mensaje \"Ya se registro\"")
        self.shot("camino1-ya-se-registro")
        self.desktop.activate(message)
        self.desktop.key("Return")
        self.desktop.wait_no_window("^Error!!!$", what="el mensaje \"Ya se registro\"")
        rows = self.entries_of(number)
        if len(rows) != 1:
            raise AssertionError("la segunda entrada del día cambió tbRegistroEntradas: %r" % rows)
        self.close_employee_window(window)

    def start_administrador(self):
        d = self.desktop
        self.check_port_1007()
        self.admin_process = d.launch("Administrador", [self.args.administrador],
                                      self.env_for("administrador", self.bridge.device(1)))
        self.admin_main = d.wait_window(ADMIN_MAIN, what="la ventana principal de Administrador")

    def road_2(self):
        log("camino 2: el administrador agrega un empleado, que entra en Tikora")
        d = self.desktop
        d.activate(self.admin_main)
        d.menu("alt+a", "d")  # Archivo > Administrador
        gate = d.wait_window(r"^Seguridad del Sistema\.\.\.$", what="la ventana de la contraseña")
        d.activate(gate)
        d.type(self.admin_password)
        d.key("Return")
        lookup = d.wait_window("^Datos del Personal de la Empresa$", what="la ventana del número de control")
        d.activate(lookup)
        d.key("alt+a")  # Agregar empleado
        form = d.wait_window("^Datos a agregar a Nomina de la Empresa:$", what="la ventana del empleado nuevo")
        d.activate(form)
        for field in NEW_EMPLOYEE_TAB_ORDER:
            d.type(NEW_EMPLOYEE[field])
            d.key("Tab")
        d.key("Return")  # Aceptar, the window's default button
        confirmation = d.wait_window("^Confirmación$", what="el mensaje \"¡Datos almacenados!\"")
        self.shot("camino2-empleado-nuevo")
        d.activate(confirmation)
        d.key("Return")
        d.wait_no_window("^Datos a agregar", what="la ventana del empleado nuevo")

        number = NEW_EMPLOYEE["txtNumCon"]
        datos = self.database.rows_for(
            "tbDatos", ["NúmeroControl", "Nombre", "Puesto", "TeléfonoPart", "ConreseñaEntrada"], number)
        nomina = self.database.rows_for("tbNomina", ["NumeroControl", "SalarioSemanal"], number)
        if len(datos) != 1 or len(nomina) != 1:
            raise AssertionError("se esperaba un registro en tbDatos y uno en tbNomina: %r %r" % (datos, nomina))
        record = datos[0]
        expected = {"NúmeroControl": number, "Nombre": NEW_EMPLOYEE["txtNombre"],
                    "Puesto": NEW_EMPLOYEE["txtPuesto"], "TeléfonoPart": 123456.0}
        for field, value in expected.items():
            if record[field] != value:
                raise AssertionError("tbDatos.%s es %r, se tecleó %r" % (field, record[field], value))
        stored = record["ConreseñaEntrada"] or ""
        if NEW_EMPLOYEE["txtContraseña"] in stored or not stored.startswith("$"):
            raise AssertionError("la contraseña no se guardó como resumen: %r" % stored)
        if nomina[0]["NumeroControl"] != number:
            raise AssertionError("tbNomina.NumeroControl es %r" % nomina[0]["NumeroControl"])
        log("  tbDatos: %s, %s" % (record["NúmeroControl"], record["Nombre"]))

        window = self.sign_in(number, NEW_EMPLOYEE["txtContraseña"])
        self.register_entry(window)
        rows = wait_until(lambda: self.entries_of(number), what="la entrada del empleado nuevo",
                          desktop=d)
        log("  el empleado nuevo entró y registró su entrada: %r" % rows)
        self.shot("camino2-empleado-nuevo-en-tikora")
        self.close_employee_window(window)

    def open_server(self, listening, attempts=3):
        """Opens the query server window. Port 1007 is the machine's: when another
        program takes it first, the window says it cannot listen; like a person,
        the test closes it and opens it again a little later."""
        d = self.desktop
        port = suite_peers.QUERY_PORT
        for attempt in range(1, attempts + 1):
            wait_until(lambda: not suite_peers.listening_on(port),
                       what="el puerto 1007 libre (otro programa escucha en él)", desktop=d)
            d.activate(self.admin_main)
            d.menu("alt+s", "Return")  # Solicitud de Información... > por Internet
            server = d.wait_window(r"^Servidor de la Empresa\.\.\.$", what="la ventana del servidor")
            try:
                wait_until(listening, timeout=15, what="Administrador escuchando en el puerto 1007", desktop=d)
                return server
            except DesktopError:
                if attempt == attempts:
                    raise
                log("  el puerto 1007 estaba ocupado; se abre el servidor otra vez")
                d.close(server, "la ventana del servidor")
                time.sleep(2)

    def road_3(self):
        log("camino 3: consulta de un número de control por la red")
        d = self.desktop
        port = suite_peers.QUERY_PORT
        listening = lambda: suite_peers.listening_on(port, self.admin_process.pid)
        server = self.open_server(listening)

        number = "E003"
        name = self.employees[number][0]
        answer = suite_peers.ask_control_number(number)
        if answer != name.encode(WIRE_ENCODING):
            raise AssertionError("el servidor respondió %r a %s; se esperaba %r"
                                 % (answer, number, name.encode(WIRE_ENCODING)))
        log("  por el cable: %s -> %s" % (number, answer.decode(WIRE_ENCODING)))
        # The server takes one client at a time and listens again once this one is gone.
        wait_until(listening, what="el servidor escuchando de nuevo", desktop=d)

        d.launch("cliente", [self.args.cliente], self.env_for("cliente"))
        client = d.wait_window("^Consultade datos por Internet$", what="la ventana de cliente")
        d.move(server, 700, 80)
        d.move(client, 60, 80)
        d.activate(client)
        d.type("127.0.0.1")  # the focus starts in the address field
        d.key("Tab", "space")  # Conectar al servidor de la empresa
        wait_until(lambda: suite_peers.established_to(port),
                   what="cliente conectado al puerto 1007", desktop=d)
        d.key("Tab", "Tab")  # past the list, into the request field
        d.type("E002")
        d.key("Return")  # Consultar, the window's default button
        # The server's answer has no end mark: give it the time a person would.
        time.sleep(1.0)
        self.shot("camino3-cliente")

    def road_4(self):
        log("camino 4: el quiosco pregunta por nombre y el mostrador transmite")
        d = self.desktop
        d.activate(self.admin_main)
        d.menu("alt+s", "Down", "Return")  # Solicitud de Información... > dentro de la Empresa
        desk = d.wait_window("^Comunicación Serial$", what="el mostrador serie")
        d.launch("Portix", [self.args.portix], self.env_for("portix", self.bridge.device(0)))
        kiosk = d.wait_window("^¿Olvidaste tu número de control\\?$", what="la ventana de Portix")
        d.move(kiosk, 60, 420)
        d.move(desk, 700, 420)
        self.bridge.forget()

        number = "E004"
        name = self.employees[number][0]
        d.activate(kiosk)
        d.key("Tab")  # from Consultar into the name field, which empties it
        d.type(name)
        d.key("Return")  # Consultar
        wire_name = name.encode(WIRE_ENCODING)
        wait_until(lambda: self.bridge.written_by(0) == wire_name,
                   what="el nombre %r en la línea del quiosco (llegó %r)" % (wire_name, self.bridge.written_by(0)),
                   desktop=d)
        log("  por la línea, del quiosco: %r" % self.bridge.written_by(0))

        # The desk shows the employee's control number once the name has arrived
        # and been looked up; the operator then transmits it.
        time.sleep(1.0)
        self.shot("camino4-mostrador")
        d.activate(desk)
        d.key("alt+t")  # Transmitir
        wire_number = number.encode(WIRE_ENCODING)
        wait_until(lambda: self.bridge.written_by(1) == wire_number,
                   what="el número %r en la línea del mostrador" % wire_number, desktop=d)
        log("  por la línea, del mostrador: %r" % self.bridge.written_by(1))
        time.sleep(1.0)
        self.shot("camino4-portix")
        # Closed as a person closes them, both ends let go of their serial ports.
        d.close(kiosk, "la ventana de Portix")
        d.close(desk, "el mostrador serie")

    def walk(self):
        """The four roads, on the desktop run() started."""
        self.bridge = SerialBridge()
        self.make_database()
        self.start_tikora()
        self.road_1()
        self.start_administrador()
        self.road_2()
        self.road_3()
        self.road_4()

    def run(self):
        self.desktop = Desktop(os.path.join(self.workdir, "desktop"))
        try:
            self.desktop.start()
            log("escritorio de prueba en " + self.desktop.display)
            self.walk()
        except Exception:
            if self.desktop.display:
                try:
                    self.shot("fallo")
                except Exception:
                    pass
            for name, path in self.desktop.logs():
                log("---- salida de %s (%s)\n%s" % (name, path, xdesktop._tail(path)))
            raise
        finally:
            self.desktop.stop()
            if self.bridge:
                self.bridge.close()


def _getcap(path):
    if shutil.which("getcap") is None:
        return ""
    return subprocess.run(["getcap", path], capture_output=True, text=True).stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for program in ("tikora", "administrador", "cliente", "portix", "tikora-db"):
        parser.add_argument("--" + program, required=True)
    parser.add_argument("--output", required=True, help="folder for the pictures")
    parser.add_argument("--keep", action="store_true", help="keep the temporary folder")
    args = parser.parse_args()

    workdir = tempfile.mkdtemp(prefix="tikora-e2e-")
    try:
        Suite(args, workdir).run()
    except Exception as failure:  # every failure is reported the same way, and fails the test
        log("FALLO: %s" % failure)
        traceback.print_exc()
        log("carpeta de la prueba: " + workdir)
        return 1
    if not args.keep:
        shutil.rmtree(workdir, ignore_errors=True)
    log("los cuatro caminos, bien")
    return 0


if __name__ == "__main__":
    sys.exit(main())
