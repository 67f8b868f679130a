# The accessibility bus (AT-SPI) of this session: the launcher and the registry, as a desktop
# session starts them, so that screen-reader tests read the app's tree.
if [ -x /usr/libexec/at-spi-bus-launcher ]; then
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$gecici/atspi.log" 2>&1 &
  ATSPI_PID=$!
  for _ in $(seq 50); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
      >/dev/null 2>&1 && break
    sleep 0.1
  done
fi
