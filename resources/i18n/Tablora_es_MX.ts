<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Every text of the program is Spanish in the forms themselves; the catalogue only declares the language. -->
<TS version="2.1" language="es_MX">
</TS>
