<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Every text of the program is Spanish where it is written; the catalogue declares the language and lists the texts made in code. -->
<TS version="2.1" language="es_MX">
<context>
    <name>WorkProgress</name>
    <message>
        <source>Abriendo la pizarra...</source>
        <translation>Abriendo la pizarra...</translation>
    </message>
    <message>
        <source>Guardando la pizarra...</source>
        <translation>Guardando la pizarra...</translation>
    </message>
    <message>
        <source>Insertando la imagen...</source>
        <translation>Insertando la imagen...</translation>
    </message>
</context>
</TS>
