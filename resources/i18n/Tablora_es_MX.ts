<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Every text of the program is Spanish in the forms themselves; the catalogue only declares the language. -->
<TS version="2.1" language="es_MX">
<context>
    <name>BoardWindow</name>
    <message>
        <source>Guardar</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Seleccionar todo</source>
        <translation>Seleccionar todo</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Presentar</source>
        <translation>Presentar</translation>
    </message>
    <message>
        <source>Ajustar a la ventana</source>
        <translation>Ajustar a la ventana</translation>
    </message>
    <message>
        <source>Tamaño real</source>
        <translation>Tamaño real</translation>
    </message>
    <message>
        <source>Acercar</source>
        <translation>Acercar</translation>
    </message>
    <message>
        <source>Alejar</source>
        <translation>Alejar</translation>
    </message>
</context>
</TS>
